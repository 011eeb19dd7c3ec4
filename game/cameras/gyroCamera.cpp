/*
 * Rolls the camera after the accelerometer. start reads the switch from the store, with on as the
 * default; while it is on, each update works out a target roll and moves the z angle part of the
 * way there.
 */
#include "game/cameras/gyroCamera.h"

#include "engine/core/Time.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <cmath>

namespace game {

void gyroCamera::describe(engine::TypeBuilder<gyroCamera>& b) {
    b.runtime("tilten", &gyroCamera::tilten).operation("OnOffTilt", &gyroCamera::OnOffTilt);
}

void gyroCamera::start() { tilten = engine::Engine::current().store().getInt("SCREENTILT", 1) == 1; }

float gyroCamera::targetRoll(float x, float y, float z) {
    // The root is never negative, so the result stays within -90 to 90: x 0 gives 0, and x 1 with
    // y and z 0 gives -90.
    return -std::atan2(x, std::sqrt(y * y + z * z)) * kRadiansToDegrees;
}

float gyroCamera::shortestArc(float current, float target) {
    const float difference = target - current;
    // Wraps the difference into 0 to 360 before the fold below. From 350 to 10 it is -340, which
    // becomes 20; from 10 to 350 it is 340, which folds to -20.
    const float r = std::clamp(difference - std::floor(difference / 360.0f) * 360.0f, 0.0f, 360.0f);
    return r > 180.0f ? r - 360.0f : r;
}

void gyroCamera::update() {
    if (!tilten) return;
    const glm::vec3 reading = engine::Accelerometer::current();
    const float target = targetRoll(reading.x, reading.y, reading.z);
    glm::vec3 euler = transform().eulerAngles();
    // A frame of 0.02 s covers 0.05 of the remaining arc. The limit of 1 keeps a frame longer than
    // 0.4 s from overshooting.
    const float k = std::clamp(engine::Time::deltaTime() * kFollowRate, 0.0f, 1.0f);
    euler.z += k * shortestArc(euler.z, target);
    transform().eulerAngles(euler);
}

void gyroCamera::OnOffTilt(bool status) {
    tilten = status;
    if (!status) transform().localEulerAngles(glm::vec3(0.0f));
}

} // namespace game
