#include "packages/touchinput/Autopilot.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace packages::touchinput {
namespace {

// The bearing at which the steering is at full lock: well short of the wheels' lock, since
// the controls travel at 3 a second and the vehicle's own steering shrinks with speed.
constexpr float kFullLockBearing = 25.0f;
// Sharp turns are taken slower: at 90 degrees and beyond, at this share of the cruise.
constexpr float kSlowestShare = 0.3f;
// The deceleration the approach to the end plans for: well within what a loaded truck manages.
constexpr float kPlannedBraking = 2.0f;
// Throttle per m/s short of the speed wanted, and how far above it the brake goes on.
constexpr float kThrottlePerSpeed = 0.4f;
constexpr float kBrakeAbove = 1.5f;

} // namespace

float Autopilot::bearing(const Vehicle& vehicle, glm::vec3 target) {
    const glm::vec3 local = glm::inverse(vehicle.rotation) * (target - vehicle.position);
    if (local.x == 0.0f && local.z == 0.0f) return 0.0f;
    return glm::degrees(std::atan2(local.x, local.z));
}

float Autopilot::groundDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float Autopilot::forwardSpeed(const Vehicle& vehicle) {
    return glm::dot(vehicle.velocity, vehicle.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
}

float Autopilot::speedFor(float bearingDegrees, float distance, float stopAt) const {
    const float turn = std::min(std::fabs(bearingDegrees) / 90.0f, 1.0f);
    float wanted = cruise_ * (1.0f - turn * (1.0f - kSlowestShare));
    if (stopAt > 0.0f) {
        // Aim to stop halfway into the radius: v^2 = 2 a d.
        const float room = std::max(distance - 0.5f * stopAt, 0.0f);
        wanted = std::min(wanted, std::sqrt(2.0f * kPlannedBraking * room));
    }
    return wanted;
}

Autopilot::Controls Autopilot::steer(const Vehicle& vehicle, glm::vec3 target, float stopAt) const {
    const float distance = groundDistance(vehicle.position, target);
    const float speed = forwardSpeed(vehicle);
    Controls c;
    if (stopAt > 0.0f && distance <= stopAt) {
        c.brake = true;
        return c;
    }
    const float angle = bearing(vehicle, target);
    c.horizontal = std::clamp(angle / kFullLockBearing, -1.0f, 1.0f);
    const float error = speedFor(angle, distance, stopAt) - speed;
    if (error > 0.0f) {
        c.vertical = std::min(error * kThrottlePerSpeed, 1.0f);
    } else if (-error > kBrakeAbove) {
        c.brake = true;
    }
    return c;
}

} // namespace packages::touchinput
