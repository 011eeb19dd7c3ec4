// The autopilot's controls for where the target lies and how fast the vehicle goes, forwards
// and in reverse, from the vehicle's origin or from a part of it.
#include "packages/touchinput/Autopilot.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <span>

using packages::touchinput::Autopilot;

namespace {

struct Case {
    const char* what;
    glm::vec3 target;
    float yawDegrees;    // the vehicle's heading, turned right from +z
    float forwardSpeed;  // m/s, negative rolling backwards
    float stopAt;        // 0: a waypoint
    float horizontal;    // the controls expected
    float vertical;
    bool brake;
    glm::vec3 aim{0.0f}; // the aimed point in the vehicle's frame
};

// A point 50 m off at this bearing from the vehicle's front, positive to the right.
glm::vec3 at(float bearingDegrees) {
    const float a = glm::radians(bearingDegrees);
    return {50.0f * std::sin(a), 0.0f, 50.0f * std::cos(a)};
}

void expectControls(const Autopilot& pilot, std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::quat heading = glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
        const Autopilot::Vehicle vehicle{{0, 0, 0}, heading, heading * glm::vec3(0, 0, c.forwardSpeed), c.aim};
        const Autopilot::Controls controls = pilot.steer(vehicle, c.target, c.stopAt);
        EXPECT_NEAR(controls.horizontal, c.horizontal, 0.01f);
        EXPECT_NEAR(controls.vertical, c.vertical, 0.01f);
        EXPECT_EQ(controls.brake, c.brake);
    }
}

TEST(AutopilotTest, ControlsFollowTheBearingTheSpeedAndTheEnd) {
    const Case cases[] = {
        {"straight ahead from rest: full throttle, no steering", {0, 0, 50}, 0, 0, 0, 0, 1, false},
        {"at cruise straight ahead: nothing to add", {0, 0, 50}, 0, 10, 0, 0, 0, false},
        {"slightly too fast: coast", {0, 0, 50}, 0, 11, 0, 0, 0, false},
        {"far too fast: brake", {0, 0, 50}, 0, 13, 0, 0, 0, true},
        {"10 degrees right: part lock right", at(10), 0, 5, 0, 0.4f, 1, false},
        {"to the left: full lock left", {-50, 0, 10}, 0, 0, 0, -1, 1, false},
        {"behind: full lock, slowly", {0, 0, -50}, 0, 3, 0, 1, 0, false},
        {"the vehicle's own heading counts: ahead of a vehicle facing +x", {50, 0, 0}, 90, 0, 0, 0, 1, false},
        {"heights do not count: a target up a slope is straight ahead", {0, 20, 50}, 0, 10, 0, 0, 0, false},
        {"inside the radius: brake, no throttle", {0, 0, 2}, 0, 5, 3, 0, 0, true},
        {"closing on the end too fast to stop: brake", {0, 0, 8}, 0, 10, 3, 0, 0, true},
        {"far from the end: cruise on", {0, 0, 200}, 0, 10, 3, 0, 0, false},
        {"a part 2 m ahead: the bearing is taken from it", {1, 0, 4}, 0, 8, 0, 1, 0, false, {0, 0, 2}},
        {"a part 2 m ahead: its distance counts for the stop", {0, 0, 4}, 0, 1, 3, 0, 0, true, {0, 0, 2}},
    };
    expectControls(Autopilot(10.0f), cases);
}

// Reversing, the tail swings the way the wheels turn: a target behind and to the left is
// reached steering left, at full lock from 10 degrees off the tail.
TEST(AutopilotTest, InReverseItSteersTheTailOntoTheTargetAndThrottlesBackwards) {
    const Case cases[] = {
        {"straight behind from rest: full reverse, no steering", {0, 0, -50}, 0, 0, 0, 0, -1, false},
        {"backwards at cruise: nothing to add", {0, 0, -50}, 0, -2.5f, 0, 0, 0, false},
        {"backwards a little fast: coast", {0, 0, -50}, 0, -3.5f, 0, 0, 0, false},
        {"backwards far too fast: brake", {0, 0, -50}, 0, -4.5f, 0, 0, 0, true},
        {"rolling forwards: full reverse", {0, 0, -50}, 0, 2, 0, 0, -1, false},
        {"5 degrees behind-left: half lock left", at(-175), 0, -2.5f, 0, -0.5f, 0, false},
        {"5 degrees behind-right: half lock right", at(175), 0, -2.5f, 0, 0.5f, 0, false},
        {"10 degrees behind-left: full lock left", at(-170), 0, -2.5f, 0, -1, 0, false},
        {"ahead and to the left: full lock left, slowly", {-10, 0, 50}, 0, 0, 0, -1, -0.3f, false},
        {"the vehicle's own heading counts: behind a vehicle facing +x", {-50, 0, 0}, 90, 0, 0, 0, -1, false},
        {"a pin 1.8 m back: the bearing is taken from it", {0.35f, 0, -5.8f}, 0, -2.5f, 0, 0.5f, 0, false,
         {0, 0, -1.8f}},
        {"a pin 1.8 m back within the radius: brake", {0, 0, -2}, 0, -1, 0.3f, 0, 0, true, {0, 0, -1.8f}},
        {"closing on the end too fast to stop: brake", {0, 0, -1.5f}, 0, -4, 0.5f, 0, 0, true},
    };
    expectControls(Autopilot(2.5f, Autopilot::Direction::Reverse), cases);
}

} // namespace
