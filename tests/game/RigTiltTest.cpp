// The content's rig parked with a block under its trailer: the trailer pitches and rolls on
// the fifth wheel within its play while the tractor stands level, and the kingpin stays on
// the plate. Round a skidpad the laden rig leans and lifts an inner wheel before it slides.
#include "tests/game/RigScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::testing::RigPlacement;
using game::testing::RigWorld;
using game::testing::skidpad;

// Degrees the object's nose is up and its right side is up, against reference's axes.
struct Tilt {
    float pitch, roll;
};

Tilt tiltOf(const engine::Transform& t, glm::quat reference = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    const glm::quat relative = glm::inverse(reference) * t.rotation();
    return {glm::degrees(std::asin((relative * glm::vec3(0, 0, 1)).y)),
            glm::degrees(std::asin((relative * glm::vec3(1, 0, 0)).y))};
}

struct BlockCase {
    const char* name;
    glm::vec3 size, at; // the block, under the trailer's wheels
    float pitchLow, pitchHigh, rollLow, rollHigh; // the trailer against the tractor, degrees
};

class RigTiltTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(RigTiltTest, TheTrailerTiltsOnTheFifthWheelWithinItsPlay) {
    const BlockCase& c = GetParam();
    RigWorld rig(RigPlacement{.blockSize = c.size, .blockAt = c.at});
    const glm::vec3 kingpin = rig.trailer->transform().transformPoint(rig.trailer->getComponent<engine::HingeJoint>()->anchor());
    const glm::vec3 plate = rig.tractor->transform().inverseTransformPoint(kingpin);
    rig.hold(0.0f, true);
    float worstGap = 0.0f;
    for (int i = 0; i < 200; ++i) {
        rig.world.step();
        const glm::vec3 pin = rig.trailer->transform().transformPoint(rig.trailer->getComponent<engine::HingeJoint>()->anchor());
        worstGap = std::max(worstGap, glm::length(pin - rig.tractor->transform().transformPoint(plate)));
    }
    const Tilt trailer = tiltOf(rig.trailer->transform(), rig.tractor->transform().rotation());
    const Tilt tractor = tiltOf(rig.tractor->transform());
    EXPECT_GE(trailer.pitch, c.pitchLow);
    EXPECT_LE(trailer.pitch, c.pitchHigh);
    EXPECT_GE(trailer.roll, c.rollLow);
    EXPECT_LE(trailer.roll, c.rollHigh);
    EXPECT_LT(std::fabs(tractor.pitch), 0.5f) << "the tractor stands level on its own wheels";
    EXPECT_LT(std::fabs(tractor.roll), std::fabs(trailer.roll) + 0.1f) << "the tractor leans less than the trailer";
    EXPECT_LT(worstGap, 1e-3f) << "the kingpin stays on the plate";
}

// The trailer's wheels stand 0.95 m either side of its middle, 9.3 and 10.6 m behind the
// tractor's origin; its kingpin 1.8 m behind.
INSTANTIATE_TEST_SUITE_P(
    Rig, RigTiltTest,
    ::testing::Values(BlockCase{"RearAxlesLifted", {3.0f, 0.3f, 4.0f}, {0.0f, 0.0f, -10.0f}, -12.5f, -1.5f, -0.3f, 0.3f},
                      BlockCase{"LeftWheelsLifted", {1.0f, 0.15f, 4.0f}, {-1.2f, 0.0f, -10.0f}, -2.0f, 0.0f, -3.3f, -1.5f}),
    [](const ::testing::TestParamInfo<BlockCase>& p) { return std::string(p.param.name); });

TEST(RigSkidpadTest, TheLadenRigLiftsAnInnerWheelBeforeItSlides) {
    RigWorld rig({});
    rig.world.stepSeconds(2.0f);
    const auto figures = skidpad(rig, 8.0f); // from 0.16 g
    EXPECT_GE(figures.liftAt, 0.3f);
    EXPECT_LE(figures.liftAt, 0.45f);
    EXPECT_GE(figures.limit, figures.liftAt) << "it was still on the circle when the wheel lifted";
}

} // namespace
