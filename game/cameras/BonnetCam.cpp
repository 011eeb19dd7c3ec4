/*
 * Makes the camera a child of a mount object found by name. start asks the engine for the mount,
 * while moveTo looks only within the given vehicle; both record the result in target, null
 * included, and leave the placing to mount.
 */
#include "game/cameras/BonnetCam.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void BonnetCam::describe(engine::TypeBuilder<BonnetCam>& b) { b.runtime("target", &BonnetCam::target); }

void BonnetCam::start() {
    engine::SceneObject* bonnet = engine::Engine::current().findObject(kMountName);
    target = bonnet;
    if (!bonnet) {
        engine::ComponentFaults::warnOnce(*this, "target", "there is no {} to mount on; the camera stays where it is",
                                          kMountName);
        return;
    }
    mount(*bonnet);
}

void BonnetCam::moveTo(engine::SceneObject* vehicle) {
    engine::SceneObject* bonnet = vehicle ? vehicle->find(kMountName) : nullptr;
    target = bonnet;
    if (bonnet) {
        mount(*bonnet);
        return;
    }
    // Done for a vehicle without a mount too, so that the camera no longer hangs on the one it was
    // riding. Only that case warns, as a null vehicle is a valid request to step off.
    sceneObject().setParent(nullptr);
    if (vehicle)
        engine::ComponentFaults::warnOnce(*this, "target", "{} has no {} to mount on; the camera stays where it is",
                                          vehicle->name(), kMountName);
}

void BonnetCam::mount(engine::SceneObject& bonnet) {
    sceneObject().setParent(&bonnet, false);
    transform().localPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    transform().localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace game
