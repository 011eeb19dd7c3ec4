// The content's rig standing still: parked on the flat with no input or at full lock, braked on
// a 12 % slope facing up, down and across at 100, 200 and 400 Hz substeps; it falls asleep, cargo and all,
// and wakes on input; the trailer brakes with the tractor and on its parking brake alone.
#include "tests/game/RigScene.h"

#include "packages/wheels/TrailerBrake.h"
#include "packages/wheels/WheelController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using game::testing::RigPlacement;
using game::testing::RigWorld;

struct HoldCase {
    const char* name;
    RigPlacement placement;
    bool brake;
    float substep;
    float allowed; // metres in 10 s
    float steer = 0.0f; // held at full lock when 1 or -1
};

class RigHoldTest : public ::testing::TestWithParam<HoldCase> {};

// Drift is the straight distance between the position after settling and the one 10 s later, so
// sinking counts as well as rolling, but a sway that returns to its start does not.
TEST_P(RigHoldTest, StaysWhereItStopped) {
    const HoldCase& c = GetParam();
    RigWorld rig(c.placement, c.substep);
    rig.hold(0.0f, c.brake);
    // The start positions are taken only after this, or the drop from the spawn height would count
    // as drift.
    rig.world.stepSeconds(2.0f); // down onto the springs
    const glm::vec3 tractorStart = rig.tractor->transform().position();
    const glm::vec3 trailerStart = rig.trailer->transform().position();
    // Steering begins after the start positions are taken, so any creep caused by turning the
    // wheels to full lock is measured too.
    rig.hold(0.0f, c.brake, c.steer);
    rig.world.stepSeconds(10.0f);
    EXPECT_LT(glm::length(rig.tractor->transform().position() - tractorStart), c.allowed);
    EXPECT_LT(glm::length(rig.trailer->transform().position() - trailerStart), c.allowed);
}

// The rates in the names are 1 / substep: 0.005 s is 200 Hz, or four substeps in each 0.02 s
// frame. Flat cases may drift 2 cm, sloped ones 5 cm.
INSTANTIATE_TEST_SUITE_P(
    Rig, RigHoldTest,
    ::testing::Values(HoldCase{"FlatNoInput", {0.0f, 0.0f}, false, 0.005f, 0.02f},
                      HoldCase{"FlatBraked", {0.0f, 0.0f}, true, 0.005f, 0.02f},
                      HoldCase{"FlatNoInputAt100Hz", {0.0f, 0.0f}, false, 0.01f, 0.02f},
                      HoldCase{"FlatNoInputAt400Hz", {0.0f, 0.0f}, false, 0.0025f, 0.02f},
                      HoldCase{"FullLockAt100Hz", {0.0f, 0.0f}, false, 0.01f, 0.02f, 1.0f},
                      HoldCase{"FullLockOtherWayAt200Hz", {0.0f, 0.0f}, false, 0.005f, 0.02f, -1.0f},
                      HoldCase{"UpAt100Hz", {0.12f, 0.0f}, true, 0.01f, 0.05f},
                      HoldCase{"UpAt200Hz", {0.12f, 0.0f}, true, 0.005f, 0.05f},
                      HoldCase{"UpAt400Hz", {0.12f, 0.0f}, true, 0.0025f, 0.05f},
                      HoldCase{"DownAt100Hz", {0.12f, 180.0f}, true, 0.01f, 0.05f},
                      HoldCase{"DownAt400Hz", {0.12f, 180.0f}, true, 0.0025f, 0.05f},
                      HoldCase{"AcrossAt100Hz", {0.12f, 90.0f}, true, 0.01f, 0.05f},
                      HoldCase{"AcrossAt200Hz", {0.12f, 90.0f}, true, 0.005f, 0.05f}),
    [](const ::testing::TestParamInfo<HoldCase>& p) { return std::string(p.param.name); });

// Walks the whole subtree and stops at the first body awake. An object without a Rigidbody doesn't
// count against it, so a tree with no bodies is reported asleep.
bool everyBodyAsleep(const engine::SceneObject& object) {
    if (const auto* body = object.getComponent<engine::Rigidbody>(); body && !body->IsSleeping()) return false;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (!everyBodyAsleep(*object.child(i))) return false;
    return true;
}

TEST(RigSleepTest, AParkedRigSleepsCargoAndAllAndThrottleWakesIt) {
    RigWorld rig({});
    rig.hold(0.0f, false);
    // Tractor and trailer are separate root objects, so each tree is walked, and both must be
    // asleep after the same step.
    ASSERT_TRUE(rig.world.stepUntil([&] { return everyBodyAsleep(*rig.tractor) && everyBodyAsleep(*rig.trailer); }, 6.0f));
    rig.world.stepSeconds(3.0f);
    EXPECT_TRUE(everyBodyAsleep(*rig.tractor) && everyBodyAsleep(*rig.trailer)) << "it stays asleep";

    rig.hold(0.5f, false);
    rig.world.step();
    // One frame of throttle must wake the tractor; the trailer is checked only after 2 s of
    // pulling.
    EXPECT_FALSE(rig.tractorBody->IsSleeping());
    rig.world.stepSeconds(2.0f);
    EXPECT_GT(rig.forwardSpeed(), 0.5f) << "and drives off";
    EXPECT_FALSE(rig.trailerBody->IsSleeping());
}

// Takes the lowest torque, so a single unbraked wheel shows up. With no wheels it would return
// 1e9, which matches none of the expected torques.
float trailerBrakeTorque(const RigWorld& rig) {
    float lowest = 1e9f;
    for (const wheels::WheelController* wheel : wheels::wheelsOf(*rig.trailerBody))
        lowest = std::min(lowest, wheel->brakeTorque());
    return lowest;
}

TEST(TrailerBrakeTest, ACoupledTrailerBrakesWithTheTractorAndAWaitingOneOnItsParkingBrake) {
    {
    RigWorld coupled({});
    ASSERT_EQ(wheels::wheelsOf(*coupled.trailerBody).size(), 4u);
    coupled.hold(0.0f, true);
    coupled.world.step(2);
    EXPECT_FLOAT_EQ(trailerBrakeTorque(coupled), 4500.0f) << "the tractor's brake torque";
    coupled.hold(0.0f, false);
    coupled.world.step(2);
    EXPECT_FLOAT_EQ(trailerBrakeTorque(coupled), 0.0f) << "released with the tractor's";
    }

    // Not coupled, so it stands 6 m to the side with its hinge off. No input is held in this
    // world: the parking brake alone keeps it on the slope.
    RigWorld waiting({0.12f, 180.0f, false});
    waiting.world.stepSeconds(2.0f); // its nose down on the ground
    EXPECT_FLOAT_EQ(trailerBrakeTorque(waiting), 20000.0f);
    const glm::vec3 left = waiting.trailer->transform().position();
    waiting.world.stepSeconds(10.0f);
    EXPECT_LT(glm::length(waiting.trailer->transform().position() - left), 0.05f) << "it waits where it was left";
}

TEST(TrailerBrakeTest, ABrakeShareOrParkingTorqueBelowZeroStopsTheLoad) {
    engine::TestWorld world(RigWorld::options());
    for (const char* fields : {R"({"serviceBrakeShare": -1})", R"({"parkingBrakeTorque": -5})"})
        EXPECT_NE(world.loadErrorOfComponent("TrailerBrake", fields).find("0 or more"), std::string::npos) << fields;
    // A valid share must load without error, which shows that the failures above come from the
    // negative values.
    EXPECT_EQ(world.loadErrorOfComponent("TrailerBrake", R"({"serviceBrakeShare": 0.8})"), "");
}

} // namespace
