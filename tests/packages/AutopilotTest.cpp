// The autopilot's controls for where the target lies and how fast the vehicle goes.
#include "packages/touchinput/Autopilot.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

using packages::touchinput::Autopilot;

namespace {

struct Case {
    const char* what;
    glm::vec3 target;
    float yawDegrees;    // the vehicle's heading, turned right from +z
    float forwardSpeed;  // m/s
    float stopAt;        // 0: a waypoint
    float horizontal;    // the controls expected
    float vertical;
    bool brake;
};

TEST(AutopilotTest, ControlsFollowTheBearingTheSpeedAndTheEnd) {
    const Case cases[] = {
        {"straight ahead from rest: full throttle, no steering", {0, 0, 50}, 0, 0, 0, 0, 1, false},
        {"at cruise straight ahead: nothing to add", {0, 0, 50}, 0, 10, 0, 0, 0, false},
        {"slightly too fast: coast", {0, 0, 50}, 0, 11, 0, 0, 0, false},
        {"far too fast: brake", {0, 0, 50}, 0, 13, 0, 0, 0, true},
        {"10 degrees right: part lock right", {50 * 0.17365f, 0, 50 * 0.98481f}, 0, 5, 0, 0.4f, 1, false},
        {"to the left: full lock left", {-50, 0, 10}, 0, 0, 0, -1, 1, false},
        {"behind: full lock, slowly", {0, 0, -50}, 0, 3, 0, 1, 0, false},
        {"the vehicle's own heading counts: ahead of a vehicle facing +x", {50, 0, 0}, 90, 0, 0, 0, 1, false},
        {"heights do not count: a target up a slope is straight ahead", {0, 20, 50}, 0, 10, 0, 0, 0, false},
        {"inside the radius: brake, no throttle", {0, 0, 2}, 0, 5, 3, 0, 0, true},
        {"closing on the end too fast to stop: brake", {0, 0, 8}, 0, 10, 3, 0, 0, true},
        {"far from the end: cruise on", {0, 0, 200}, 0, 10, 3, 0, 0, false},
    };
    const Autopilot pilot(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::quat heading = glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
        const Autopilot::Vehicle vehicle{{0, 0, 0}, heading, heading * glm::vec3(0, 0, c.forwardSpeed)};
        const Autopilot::Controls controls = pilot.steer(vehicle, c.target, c.stopAt);
        EXPECT_NEAR(controls.horizontal, c.horizontal, 0.01f);
        EXPECT_NEAR(controls.vertical, c.vertical, 0.01f);
        EXPECT_EQ(controls.brake, c.brake);
    }
}

} // namespace
