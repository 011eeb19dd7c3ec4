#include "game/cameras/BonnetCam.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void BonnetCam::describe(engine::TypeBuilder<BonnetCam>& b) { b.runtime("target", &BonnetCam::target); }

void BonnetCam::start() {
    engine::SceneObject* mount = engine::Engine::current().findObject(kMountName);
    target = mount;
    if (!mount) {
        engine::ComponentFaults::warnOnce(*this, "target", "there is no {} to mount on; the camera stays where it is",
                                          kMountName);
        return;
    }
    sceneObject().setParent(mount, false);
    transform().localPosition(glm::vec3(0.0f));
    transform().localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace game
