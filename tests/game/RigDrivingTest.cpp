// The content's rig on the move: it pulls away up a 12 % slope from its brakes and stops from
// 50 km/h within 20 m, and the tractor alone crosses a kerb on all its wheels, at 100, 200 and
// 400 Hz substeps alike.
#include "engine/core/Time.h"
#include "packages/wheels/TrailerBrake.h"
#include "packages/wheels/WheelController.h"
#include "tests/game/RigScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using game::testing::RigPlacement;
using game::testing::RigWorld;

constexpr float kKmh = 1.0f / 3.6f;

class RigDrivingTest : public ::testing::TestWithParam<float> {};

TEST_P(RigDrivingTest, PullsAwayUpATwelvePercentSlope) {
    RigWorld rig({0.12f}, GetParam());
    rig.hold(0.0f, true);
    rig.world.stepSeconds(2.0f);
    rig.hold(1.0f, false);
    const glm::vec3 start = rig.tractor->transform().position();
    rig.world.stepSeconds(10.0f);
    EXPECT_GT(glm::dot(rig.tractor->transform().position() - start, rig.tractor->transform().forward()), 10.0f);
    EXPECT_GT(rig.forwardSpeed(), 2.0f) << "and still climbs";
    EXPECT_GT(rig.tractor->transform().up().y, 0.9f);
}

TEST_P(RigDrivingTest, StopsFromFiftyWithinTwentyMetres) {
    RigWorld rig({}, GetParam());
    rig.world.stepSeconds(2.0f);
    rig.hold(1.0f, false);
    ASSERT_TRUE(rig.world.stepUntil([&] { return rig.forwardSpeed() >= 50.0f * kKmh; }, 40.0f));
    rig.hold(0.0f, true);
    const glm::vec3 from = rig.tractor->transform().position();
    ASSERT_TRUE(rig.world.stepUntil([&] { return rig.forwardSpeed() < 0.05f; }, 10.0f));
    EXPECT_LT(glm::length(rig.tractor->transform().position() - from), 20.0f);
    EXPECT_GT(rig.trailer->transform().up().y, 0.9f) << "the trailer stays on its wheels";
    EXPECT_LT(std::fabs(glm::dot(rig.trailer->transform().forward(), rig.tractor->transform().right())), 0.1f)
        << "and does not jackknife";
}

TEST_P(RigDrivingTest, TheTractorAloneCrossesAKerbAtWalkingPaceWithItsWheelsDown) {
    // Its rear tandem follows the kerb on a walking beam: with each axle on its own springs,
    // the light last axle hangs in the air while the middle one climbs.
    RigPlacement solo;
    solo.trailer = false;
    solo.kerb = 0.12f;
    RigWorld rig(solo, GetParam());
    rig.world.stepSeconds(2.0f);
    const auto wheels = wheels::wheelsOf(*rig.tractorBody);
    std::vector<float> off(wheels.size(), 0.0f);
    float longest = 0.0f;
    const float start = engine::Time::time();
    while (rig.tractor->transform().position().z < 18.5f) {
        ASSERT_LT(engine::Time::time() - start, 30.0f) << "the tractor must cross the kerb";
        rig.hold(std::clamp((5.0f * kKmh - rig.forwardSpeed()) * 2.0f, -1.0f, 1.0f), false);
        rig.world.step();
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            off[i] = wheels[i]->isGrounded() ? 0.0f : off[i] + 0.02f;
            longest = std::max(longest, off[i]);
        }
    }
    EXPECT_LE(longest, 0.2f) << "seconds the longest a wheel was off the ground";
}

INSTANTIATE_TEST_SUITE_P(Substeps, RigDrivingTest, ::testing::Values(0.01f, 0.005f, 0.0025f),
                         [](const ::testing::TestParamInfo<float>& p) {
                             return fmt::format("At{}Hz", static_cast<int>(std::lround(1.0f / p.param)));
                         });

} // namespace
