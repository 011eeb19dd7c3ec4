// Ray casts: nearest hit, length, layers, triggers, a body passed through, compound parts (a height
// field among them), ground boxes of any size.
#include "PhysicsFixture.h"

#include "engine/physics/HeightfieldCollider.h"

#include <ostream>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

class RaycastTest : public PhysicsTest {
protected:
    // Static walls across the x axis at x = 5, 10 and 5000.
    RaycastTest() {
        // The walls are 1 m thick, so a ray from the origin meets them half a metre before their
        // position: at 4.5, 9.5 and 4999.5.
        wall("Near", 5.0f);
        wall("Far", 10.0f);
        wall("Distant", 5000.0f);
    }
    SceneObject& wall(std::string name, float x) {
        SceneObject& o = scene.createObject(std::move(name));
        o.transform().position({x, 0.0f, 0.0f});
        o.addComponent<BoxCollider>().size({1.0f, 4.0f, 4.0f});
        return o;
    }
    std::string hitName(const RaycastOptions& options = {}, glm::vec3 from = glm::vec3(0.0f)) {
        // Casts along +x, straight at the walls. Without a hit it returns "nothing", which no
        // object in these tests is named.
        const auto hit = physics.raycast(from, {1.0f, 0.0f, 0.0f}, options);
        return hit ? hit->collider->sceneObject().name() : "nothing";
    }
};

TEST_F(RaycastTest, FindsTheNearestColliderWithPointNormalAndDistance) {
    // The direction has length 2, yet the distance is expected in metres as 4.5, so the ray must
    // normalise it. No step has run since the walls were made, so a ray must find new colliders
    // without one.
    const auto hit = physics.raycast({0.0f, 0.5f, 0.0f}, {2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name(), "Near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    // The walls have a collider but no Rigidbody, and such a hit reports a null body.
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(RaycastTest, LengthLimitsTheRayAndUnlimitedReachesEverything) {
    // Ends 0.5 m short of the near wall's face at 4.5.
    EXPECT_EQ(hitName({.maxDistance = 4.0f}), "nothing");
    scene.find("Near")->setActive(false);
    scene.find("Far")->setActive(false);
    EXPECT_EQ(hitName(), "Distant") << "unlimited by default";
    EXPECT_EQ(hitName({.maxDistance = 100.0f}), "nothing");
}

TEST_F(RaycastTest, LayerMaskAndTriggersChooseWhatCanBeHit) {
    scene.find("Near")->layer(8);
    // The mask has one bit per layer: this one lets through everything except layer 8, the next
    // one layer 8 alone.
    EXPECT_EQ(hitName({.layerMask = ~(1u << 8)}), "Far");
    EXPECT_EQ(hitName({.layerMask = 1u << 8}), "Near");
    scene.find("Near")->layer(2); // "Ignore Raycast"
    world.step();
    EXPECT_EQ(hitName(), "Far") << "the default mask leaves out layer 2";
    scene.find("Far")->getComponent<BoxCollider>()->isTrigger(true);
    EXPECT_EQ(hitName(), "Distant") << "triggers are passed through unless asked for";
    EXPECT_EQ(hitName({.hitTriggers = true}), "Far");
}

TEST_F(RaycastTest, APartOfABodyIsNamedAndTheBodyCanBePassedThrough) {
    SceneObject& van = box("Van", {2.0f, 0.0f, 0.0f});
    body(van).useGravity(false);
    SceneObject& bumper = scene.createObject("Bumper", &van);
    // The van's box begins at x = 1.5. The bumper's middle is at 2 - 0.75 = 1.25 and it reaches
    // from 1.0 to 1.5, so a ray along the axis meets it first.
    bumper.transform().localPosition({-0.75f, 0.0f, 0.0f});
    bumper.addComponent<BoxCollider>().size({0.5f, 0.5f, 0.5f});
    const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name(), "Bumper");
    // The bumper has no Rigidbody of its own; its collider belongs to the van's body, so the hit
    // names the child as collider and the parent as body.
    EXPECT_EQ(hit->rigidbody, &body(van));
    EXPECT_EQ(hitName({.ignoreBody = &body(van)}), "Near");
    // The bumper reaches up to 0.25 and the van to 0.5, so a ray at 0.4 passes over one and hits
    // the other.
    EXPECT_EQ(hitName({}, {0.0f, 0.4f, 0.0f}), "Van") << "above the bumper the ray meets the van's own box";
}

TEST_F(RaycastTest, ARayThatIsNotFiniteIsRefused) {
    // A direction of length zero cannot be normalised: dividing by its length would give NaN.
    EXPECT_FALSE(physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(physics.raycast({std::nanf(""), 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}));
    // One log line for each refused ray, so a refusal can be told apart from a plain miss.
    EXPECT_EQ(world.trace("log").size(), 2u);
}

TEST_F(RaycastTest, AHeightfieldPartOfAKinematicBodyIsNamedWhereTheRayMeetsIt) {
    // Bullet names the triangle a height field was hit on; the ray must still name the part.
    SceneObject& platform = scene.createObject("Platform");
    platform.addComponent<Rigidbody>().isKinematic(true);
    SceneObject& terrain = scene.createObject("Terrain", &platform);
    // The grid has 5 points a side, 10 m apart, so it is 40 m wide. Shifted by -20 it lies centred
    // under the platform's origin.
    terrain.transform().localPosition({-20.0f, 0.0f, -20.0f});
    terrain.addComponent<HeightfieldCollider>().setGrid(5, 5, 10.0f, std::vector<float>(25, 0.0f));
    SceneObject& post = scene.createObject("Post", &platform);
    post.transform().localPosition({0.0f, 1.0f, 0.0f});
    post.addComponent<BoxCollider>().size({0.5f, 2.0f, 0.5f});
    world.step(1);
    // The two rays come down in different cells of the grid, well away from the post, so they hit
    // different triangles. A triangle number mistaken for a part number would then name the wrong
    // part or none.
    for (const glm::vec3 from : {glm::vec3(7.0f, 3.0f, 13.0f), glm::vec3(-15.0f, 3.0f, -6.0f)}) {
        const auto hit = physics.raycast(from, {0.0f, -1.0f, 0.0f});
        ASSERT_TRUE(hit) << "the ray passed through the height field";
        EXPECT_EQ(hit->collider->sceneObject().name(), "Terrain");
        EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    }
    // The post stands from 0 to 2 above the same field, so here the ray must name the other part
    // of the body.
    const auto top = physics.raycast({0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(top);
    EXPECT_EQ(top->collider->sceneObject().name(), "Post");
}

struct GroundRay {
    float side;     // metres across
    bool bodyPart;  // a part of a kinematic body beside a small box, instead of a static collider
    float tilt;     // degrees about the x axis
};

// GoogleTest finds this overload through the type's namespace and prints the case with it, so it
// must stay in the same namespace as GroundRay.
void PrintTo(const GroundRay& g, std::ostream* out) {
    *out << g.side << " m" << (g.bodyPart ? " body part" : " static") << ", tilted " << g.tilt;
}

class GroundRaycastTest : public PhysicsTest, public ::testing::WithParamInterface<GroundRay> {};

TEST_P(GroundRaycastTest, ABoxOfAnySizeIsMetExactlyWhereTheRayEntersIt) {
    const GroundRay g = GetParam();
    const glm::quat tilt = glm::angleAxis(glm::radians(g.tilt), glm::vec3(1.0f, 0.0f, 0.0f));
    SceneObject& plate = scene.createObject("Plate");
    plate.transform().rotation(tilt);
    // The middle lies half the thickness below the origin along the plate's tilted up axis, which
    // is what puts the top face through the origin.
    plate.transform().position(tilt * glm::vec3(0.0f, -0.5f, 0.0f));
    plate.addComponent<BoxCollider>().size({g.side, 1.0f, g.side});
    if (g.bodyPart) {
        plate.addComponent<Rigidbody>().isKinematic(true);
        // A second collider gives the body two parts, so the hit has to be traced back to the
        // right one. The stone stays near the middle, out of the ray's way.
        SceneObject& stone = scene.createObject("Stone", &plate);
        stone.transform().localPosition({0.0f, 1.0f, 0.0f});
        stone.addComponent<BoxCollider>().size({0.5f, 0.5f, 0.5f});
    }
    world.step(1);
    // Off the middle, where a wheel far out on the ground would cast; the top face passes through
    // the origin, so the surface point below is known exactly.
    const glm::vec3 up = tilt * glm::vec3(0.0f, 1.0f, 0.0f);
    // For a side of 10 m this is the point (3, 0, -2) before tilting, and for 6000 m it is (1800,
    // 0, -1200). Both lie inside the plate's edges at half its side.
    const glm::vec3 surface = tilt * glm::vec3(0.3f * g.side, 0.0f, -0.2f * g.side);
    // Starts 1.5 m above the face and is 2 m long, so it reaches 0.5 m into the plate's 1 m
    // thickness.
    const auto hit = physics.raycast(surface + up * 1.5f, -up, {.maxDistance = 2.0f});
    ASSERT_TRUE(hit) << "the ray missed the box";
    EXPECT_EQ(hit->collider->sceneObject().name(), "Plate");
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    EXPECT_LT(glm::length(hit->normal - up), 1e-4f);
    // Floats near 1800 are about 0.0001 apart, so a world point far out cannot be as exact as the
    // short distance along the ray.
    EXPECT_LT(glm::length(hit->point - surface), 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GroundRaycastTest,
                         ::testing::Values(GroundRay{10.0f, false, 0.0f}, GroundRay{500.0f, false, 0.0f},
                                           GroundRay{1000.0f, false, 3.0f}, GroundRay{6000.0f, false, 0.0f},
                                           GroundRay{6000.0f, true, 0.0f}, GroundRay{2000.0f, true, 3.0f}));

} // namespace
