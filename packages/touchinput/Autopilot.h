#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace packages::touchinput {

// What a driver does at one moment to reach a point: steering, throttle and brake, as the
// on-screen controls give them. The scenario verb driveTo feeds it every frame.
class Autopilot {
public:
    // Where the vehicle is and how it moves, in world space.
    struct Vehicle {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};
    };
    struct Controls {
        float horizontal = 0.0f; // -1 full left .. 1 full right
        float vertical = 0.0f;   // -1 full reverse .. 1 full throttle
        bool brake = false;      // key 32
    };

    // cruise: the speed to hold, m/s; the vehicle slows for sharp turns.
    explicit Autopilot(float cruise) : cruise_(cruise) {}

    // Controls towards target. With stopAt > 0 the target is the end: the speed falls off
    // so that the vehicle can stop within stopAt metres of it, and inside that it brakes.
    Controls steer(const Vehicle& vehicle, glm::vec3 target, float stopAt) const;

    // The angle to target in the vehicle's frame, degrees on the ground plane; positive is
    // to the right, +-180 straight behind.
    static float bearing(const Vehicle& vehicle, glm::vec3 target);
    // Distance on the ground plane (heights left out, so slopes and tall targets do not count).
    static float groundDistance(glm::vec3 a, glm::vec3 b);
    // Speed along the vehicle's forward axis, m/s (negative when rolling backwards).
    static float forwardSpeed(const Vehicle& vehicle);

private:
    float speedFor(float bearingDegrees, float distance, float stopAt) const;

    float cruise_;
};

} // namespace packages::touchinput
