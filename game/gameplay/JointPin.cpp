/*
 * Turns a trigger entry into a coupling by handing the pin's own object to the connector it met.
 * Other tags are ignored silently; a tagged object without the component gets a warning.
 */
#include "game/gameplay/JointPin.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/JointConnector.h"

namespace game {

void JointPin::onTriggerEnter(engine::SceneObject& other) {
    if (other.tag() != "JointConnector") return;
    if (JointConnector* connector = other.getComponent<JointConnector>())
        connector->OnConnectJoint(sceneObject());
    else
        engine::ComponentFaults::warnOnce(*this, "JointConnector", "{} is tagged JointConnector but has none; nothing couples",
                                          other.path());
}

} // namespace game
