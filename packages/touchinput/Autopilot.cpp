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
// Reversing at a crawl the steering has time to travel, and the tail must be put on its
// mark within a hand's width: the wheel goes to full lock from a smaller angle.
constexpr float kFullLockBearingReversing = 10.0f;
// Sharp turns are taken slower: at 90 degrees and beyond, at this share of the cruise.
constexpr float kSlowestShare = 0.3f;
// The deceleration the approach to the end plans for: well within what a loaded truck manages.
constexpr float kPlannedBraking = 2.0f;
// Throttle per m/s short of the speed wanted, and how far above it the brake goes on.
constexpr float kThrottlePerSpeed = 0.4f;
constexpr float kBrakeAbove = 1.5f;

} // namespace

float Autopilot::bearing(const Vehicle& vehicle, glm::vec3 target) {
    const glm::vec3 local = glm::inverse(vehicle.rotation) * (target - vehicle.aimPoint());
    if (local.x == 0.0f && local.z == 0.0f) return 0.0f;
    return glm::degrees(std::atan2(local.x, local.z));
}

float Autopilot::travelBearing(const Vehicle& vehicle, glm::vec3 target) const {
    const float fromFront = bearing(vehicle, target);
    if (direction_ == Direction::Forward) return fromFront;
    // Seen over the tail, the vehicle's left is on the right.
    return fromFront > 0.0f ? fromFront - 180.0f : fromFront + 180.0f;
}

float Autopilot::groundDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float Autopilot::forwardSpeed(const Vehicle& vehicle) {
    return glm::dot(vehicle.velocity, vehicle.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
}

float Autopilot::fullLockBearing() const {
    return direction_ == Direction::Forward ? kFullLockBearing : kFullLockBearingReversing;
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
    const float distance = groundDistance(vehicle.aimPoint(), target);
    const float speed = sense() * forwardSpeed(vehicle);
    Controls c;
    if (stopAt > 0.0f && distance <= stopAt) {
        c.brake = true;
        return c;
    }
    // Reversing, the tail swings the way the wheels are turned, so the bearing seen over the
    // tail steers the other way.
    const float angle = travelBearing(vehicle, target);
    c.horizontal = sense() * std::clamp(angle / fullLockBearing(), -1.0f, 1.0f);
    const float error = speedFor(angle, distance, stopAt) - speed;
    if (error > 0.0f) {
        c.vertical = sense() * std::min(error * kThrottlePerSpeed, 1.0f);
    } else if (-error > kBrakeAbove) {
        c.brake = true;
    }
    return c;
}

} // namespace packages::touchinput
