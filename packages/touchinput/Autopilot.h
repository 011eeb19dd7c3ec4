#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace packages::touchinput {

// What a driver does at one moment to reach a point: steering, throttle and brake, as the
// on-screen controls give them. The scenario verb driveTo feeds it every frame.
class Autopilot {
public:
    // Where the vehicle is and how it moves, in world space. aim is the point of the vehicle
    // that is brought to the target, in the vehicle's frame (zero: its origin).
    struct Vehicle {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 aim{0.0f};

        glm::vec3 aimPoint() const { return position + rotation * aim; }
    };
    struct Controls {
        float horizontal = 0.0f; // -1 full left .. 1 full right
        float vertical = 0.0f;   // -1 full reverse .. 1 full throttle
        bool brake = false;      // key 32
    };
    enum class Direction { Forward, Reverse };

    // cruise: the speed to hold, m/s, the way the vehicle drives; it slows for sharp turns.
    explicit Autopilot(float cruise, Direction direction = Direction::Forward)
        : cruise_(cruise), direction_(direction) {}

    // Controls towards target. With stopAt > 0 the target is the end: the speed falls off
    // so that the aimed point can stop within stopAt metres of it, and inside that it brakes.
    Controls steer(const Vehicle& vehicle, glm::vec3 target, float stopAt) const;

    // The angle from the aimed point to target, degrees on the ground plane, seen facing the
    // way the vehicle drives (its tail in reverse): positive is to the right, +-180 behind.
    float travelBearing(const Vehicle& vehicle, glm::vec3 target) const;

    // The same seen facing the vehicle's front.
    static float bearing(const Vehicle& vehicle, glm::vec3 target);
    // Distance on the ground plane (heights left out, so slopes and tall targets do not count).
    static float groundDistance(glm::vec3 a, glm::vec3 b);
    // Speed along the vehicle's forward axis, m/s (negative when rolling backwards).
    static float forwardSpeed(const Vehicle& vehicle);

private:
    float speedFor(float bearingDegrees, float distance, float stopAt) const;
    // +1 forwards, -1 in reverse: the sign of the throttle, and of the steering for a bearing.
    float sense() const { return direction_ == Direction::Forward ? 1.0f : -1.0f; }
    // The bearing, degrees, from which the steering is at full lock.
    float fullLockBearing() const;

    float cruise_;
    Direction direction_;
};

} // namespace packages::touchinput
