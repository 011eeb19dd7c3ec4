/*
 * Moves the object a share of the remaining distance towards target in each physics step.
 */
#include "game/cameras/myFollowCam.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <algorithm>

namespace game {

void myFollowCam::describe(engine::TypeBuilder<myFollowCam>& b) {
    b.field("target", &myFollowCam::target).field("speed", &myFollowCam::speed);
}

void myFollowCam::fixedUpdate() {
    const engine::SceneObject* followed = target.get();
    if (!followed) return;
    // With a step of 0.02 s and speed 5 the share is 0.1. Capped at 1, so a high speed lands on
    // the target instead of passing it.
    const float k = std::clamp(engine::Time::fixedDeltaTime() * speed, 0.0f, 1.0f);
    const glm::vec3 p = transform().position();
    transform().position(p + (followed->transform().position() - p) * k);
}

} // namespace game
