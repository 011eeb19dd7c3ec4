// Trails headless: the ring of quads wraps at its capacity and never grows, strips join quad
// to quad and break cleanly, marks sit just above the ground and fade with age.
#include "engine/render/TrailRenderer.h"
#include "engine/render/TrailRing.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

TEST(TrailRingTest, WrapsAtItsCapacityOverwritingTheOldestAndNeverGrows) {
    TrailRing ring(3);
    // Births 0 to 4 go into three places: 0 and 1 are overwritten, and 2, 3 and 4 remain, which
    // at() gives from the oldest on.
    for (int i = 0; i < 5; ++i) {
        TrailRing::Segment segment;
        segment.birth = static_cast<float>(i);
        ring.add(segment);
        EXPECT_LE(ring.size(), 3u);
    }
    EXPECT_EQ(ring.capacity(), 3u);
    ASSERT_EQ(ring.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(ring.at(i).birth, static_cast<float>(i + 2)) << "oldest first";
    ring.clear();
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.capacity(), 3u);
}

class TrailRendererTest : public ::testing::Test {
protected:
    // Takes the component's fields as a JSON object and splices it into a scene with one object.
    // The reference returned belongs to the world and must not outlive it.
    TrailRenderer& trail(const char* fields) {
        world.sceneFromJson(std::string(R"({"objects": [{"name": "Marks", "components": [{"type": "TrailRenderer", "fields": )") +
                            fields + "}]}]}");
        return *world.engine().findFirst<TrailRenderer>();
    }

    TestWorld world;
};

TEST_F(TrailRendererTest, AStripJoinsItsQuadsSitsAboveTheGroundAndBreaksCleanly) {
    TrailRenderer& marks = trail(R"({"width": 0.4, "heightOffset": 0.02, "minVertexDistance": 0.5})");
    marks.extend(0, {0.0f, 0.0f, 0.0f}, kUp);
    EXPECT_EQ(marks.segments(), nullptr) << "a first point only starts the strip";
    // One unit is beyond the 0.5 minimum and makes the first quad. The point at 1.2 is 0.2 from
    // the last one kept and is dropped; the one at 2.0 is measured from 1.0 and makes the second
    // quad.
    marks.extend(0, {0.0f, 0.0f, 1.0f}, kUp);
    marks.extend(0, {0.0f, 0.0f, 1.2f}, kUp); // nearer than minVertexDistance: nothing yet
    marks.extend(0, {0.0f, 0.0f, 2.0f}, kUp);
    ASSERT_NE(marks.segments(), nullptr);
    // Read again after more points are added below, so it relies on the renderer keeping the same
    // ring object.
    const TrailRing& ring = *marks.segments();
    ASSERT_EQ(ring.size(), 2u);
    // Corners 0 and 1 are the edge where a quad starts, 2 and 3 the edge where it ends. Corner 0
    // therefore meets the 3 of the quad before, and 1 meets its 2.
    EXPECT_EQ(ring.at(1).corners[0], ring.at(0).corners[3]) << "joined to the quad before";
    EXPECT_EQ(ring.at(1).corners[1], ring.at(0).corners[2]);
    for (const glm::vec3& corner : ring.at(0).corners) {
        EXPECT_FLOAT_EQ(corner.y, 0.02f) << "just above the ground";
        EXPECT_NEAR(std::abs(corner.x), 0.2f, 1e-5f) << "half the width either side";
    }

    marks.breakStrip(0);
    marks.extend(0, {5.0f, 0.0f, 0.0f}, kUp);
    EXPECT_EQ(ring.size(), 2u) << "after a break the next point starts a new strip";
    // Strip 1 has no earlier point, so its first one adds no quad and its second adds one: 2 + 1 =
    // 3.
    marks.extend(1, {9.0f, 0.0f, 0.0f}, kUp);
    marks.extend(1, {9.0f, 0.0f, 1.0f}, kUp);
    EXPECT_EQ(ring.size(), 3u) << "strips are apart from each other";
}

TEST_F(TrailRendererTest, ALongSkidReusesTheOldestQuadsAndMarksFadeWithAge) {
    TrailRenderer& marks = trail(R"({"maxSegments": 8, "fadeSeconds": 2, "minVertexDistance": 0.1, "color": [0, 0, 0, 0.5]})");
    // 51 points 0.25 apart make 50 quads for a ring of 8. The last point lies at 50 x 0.25 = 12.5.
    for (int i = 0; i <= 50; ++i) marks.extend(0, {0.0f, 0.0f, 0.25f * static_cast<float>(i)}, kUp);
    const TrailRing& ring = *marks.segments();
    EXPECT_EQ(ring.size(), 8u);
    EXPECT_EQ(ring.capacity(), 8u);
    EXPECT_FLOAT_EQ(ring.at(7).corners[2].z, 12.5f) << "the newest quad ends at the last point";

    const TrailRing::Segment& newest = ring.at(7);
    // A mark of age zero has the colour's own alpha.
    EXPECT_FLOAT_EQ(marks.alphaOf(newest), 0.5f);
    world.stepSeconds(1.0f);
    // One second of a two second fade leaves half of 0.5. The tolerance leaves room for time that
    // moves in whole frames.
    EXPECT_NEAR(marks.alphaOf(newest), 0.25f, 0.02f);
    world.stepSeconds(1.5f);
    // At 2.5 seconds the fade is over; alpha stops at exactly zero and does not go negative.
    EXPECT_EQ(marks.alphaOf(newest), 0.0f);
}

TEST_F(TrailRendererTest, SettingsItCannotDrawAreRefused) {
    // Values outside the range at either end: maxSegments has an upper limit as well as a lower
    // one, and a width of zero is refused, not just a negative one.
    for (const char* fields : {R"({"maxSegments": 0})", R"({"maxSegments": 100000})", R"({"width": 0})", R"({"fadeSeconds": -1})",
                               R"({"minVertexDistance": -0.1})"})
        EXPECT_NE(world.loadErrorOfComponent("TrailRenderer", fields), "") << fields;
}

} // namespace
} // namespace engine
