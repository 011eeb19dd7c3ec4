/*
 * Chooses one reading from three sources: a held one, else the device's last, else one computed
 * from the keyboard tilt. The window's callbacks only store readings and key states, and
 * pollEvents() moves the tilt towards what the keys ask for. acceleration() makes the choice anew
 * on each call, so releasing a held reading uncovers the source below it.
 */
#include "engine/input/Accelerometer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void Accelerometer::start() {
    if (auto* window = Engine::current().get<WindowSystem>()) window->addListener(*this);
}

void Accelerometer::shutdown() {
    if (auto* window = Engine::current().get<WindowSystem>()) window->removeListener(*this);
}

void Accelerometer::pollEvents() {
    // Both keys together cancel out to 0.
    const float target = (rightHeld_ ? kMaximumTiltDegrees : 0.0f) - (leftHeld_ ? kMaximumTiltDegrees : 0.0f);
    // Real time, so the tilt answers the same while game time stands still.
    const float step = kTiltDegreesPerSecond * Time::unscaledDeltaTime();
    // The clamp stops the tilt at its target: a 1/60 s frame moves 1.5 degrees, so 44 goes to 45,
    // not 45.5.
    tiltDegrees_ = tiltDegrees_ < target ? std::min(target, tiltDegrees_ + step) : std::max(target, tiltDegrees_ - step);
}

void Accelerometer::applicationPause(bool paused) {
    // A key let go in the background might never be reported, which would leave the tilt stuck.
    if (paused) leftHeld_ = rightHeld_ = false;
}

void Accelerometer::keyChanged(KeyCode key, bool down) {
    if (key == KeyCode::Q) leftHeld_ = down;
    if (key == KeyCode::E) rightHeld_ = down;
}

void Accelerometer::accelerationChanged(glm::vec3 acceleration) {
    // A refused reading leaves the previous one in force.
    if (finite(acceleration, "device")) device_ = acceleration;
}

glm::vec3 Accelerometer::acceleration() const {
    if (held_) return *held_;
    if (device_) return *device_;
    const float radians = glm::radians(tiltDegrees_);
    // The length stays 1 g at any tilt: 0 degrees gives (0, -1, 0), 45 gives about (0.71, -0.71,
    // 0).
    return {std::sin(radians), -std::cos(radians), 0.0f};
}

bool Accelerometer::hold(glm::vec3 acceleration) {
    if (!finite(acceleration, "held")) return false;
    held_ = acceleration;
    return true;
}

bool Accelerometer::finite(glm::vec3 acceleration, std::string_view source) {
    if (std::isfinite(acceleration.x) && std::isfinite(acceleration.y) && std::isfinite(acceleration.z)) return true;
    Log::warning("accelerometer reading refused ({}): not a finite value", source);
    return false;
}

glm::vec3 Accelerometer::current() {
    if (!Engine::running()) return kUpright;
    const Accelerometer* accelerometer = Engine::current().get<Accelerometer>();
    return accelerometer ? accelerometer->acceleration() : kUpright;
}

} // namespace engine
