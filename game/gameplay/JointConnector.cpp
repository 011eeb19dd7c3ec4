/*
 * Couples a waiting trailer to the body that the entering pin moves with. OnConnectJoint makes
 * sure that the trailer and its Dorse can be reached before it changes anything, so a failed check
 * leaves the connector in place for a later entry. After that a missing hinge or flag skips just
 * its own step, and the mission still starts.
 */
#include "game/gameplay/JointConnector.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/Dorse.h"

namespace game {

using engine::ComponentFaults;

void JointConnector::describe(engine::TypeBuilder<JointConnector>& b) {
    b.field("kasaJoint", &JointConnector::kasaJoint)
        .field("dorse", &JointConnector::dorse)
        .field("pointFlag", &JointConnector::pointFlag);
}

engine::Rigidbody* JointConnector::bodyOf(const engine::SceneObject& pin) {
    if (engine::Rigidbody* own = pin.getComponent<engine::Rigidbody>()) return own;
    // A pin without a body of its own, such as a trigger on a child of the tractor, is followed
    // through its collider.
    if (const engine::Collider* collider = pin.getComponent<engine::Collider>(); collider && collider->attachedRigidbody())
        return collider->attachedRigidbody();
    ComponentFaults::warnOnce(*this, "pin", "pin {} moves with no body; the trailer is held where it stands", pin.path());
    return nullptr;
}

void JointConnector::OnConnectJoint(engine::SceneObject& pin) {
    // Two entries in one frame must not couple twice: the connector is already on its way out.
    if (sceneObject().pendingDestroy()) return;
    engine::SceneObject* trailer = ComponentFaults::reach(*this, dorse, "dorse");
    Dorse* mission = trailer ? trailer->getComponent<Dorse>() : nullptr;
    if (!mission) {
        if (trailer) ComponentFaults::warnOnce(*this, "dorse", "{} has no Dorse; nothing couples", trailer->path());
        return;
    }
    mission->OnStartMission();
    // The trailer's coupling point is where this connector sits on it.
    const glm::vec3 snap = pin.transform().position() - transform().position();
    // With the pin at x = 10 and the connector at x = 8, snap is 2, so a trailer at x = 3 moves to
    // 5. Only the position changes; the trailer keeps its rotation.
    trailer->transform().position(trailer->transform().position() + snap);
    // The hinge gets its body after the shift, when the coupling points already meet.
    if (engine::HingeJoint* hinge = ComponentFaults::reach(*this, kasaJoint, "kasaJoint")) hinge->connectedBody(bodyOf(pin));
    if (engine::SceneObject* flag = ComponentFaults::reach(*this, pointFlag, "pointFlag")) flag->setActive(false);
    engine::Engine::current().destroy(sceneObject());
}

} // namespace game
