// Ray casts: nearest hit, length, layers, triggers, a body passed through, compound parts.
#include "PhysicsFixture.h"

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

class RaycastTest : public PhysicsTest {
protected:
    // Static walls across the x axis at x = 5, 10 and 5000.
    RaycastTest() {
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
        const auto hit = physics.raycast(from, {1.0f, 0.0f, 0.0f}, options);
        return hit ? hit->collider->sceneObject().name() : "nothing";
    }
};

TEST_F(RaycastTest, FindsTheNearestColliderWithPointNormalAndDistance) {
    const auto hit = physics.raycast({0.0f, 0.5f, 0.0f}, {2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name(), "Near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(RaycastTest, LengthLimitsTheRayAndUnlimitedReachesEverything) {
    EXPECT_EQ(hitName({.maxDistance = 4.0f}), "nothing");
    scene.find("Near")->setActive(false);
    scene.find("Far")->setActive(false);
    EXPECT_EQ(hitName(), "Distant") << "unlimited by default";
    EXPECT_EQ(hitName({.maxDistance = 100.0f}), "nothing");
}

TEST_F(RaycastTest, LayerMaskAndTriggersChooseWhatCanBeHit) {
    scene.find("Near")->layer(8);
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
    bumper.transform().localPosition({-0.75f, 0.0f, 0.0f});
    bumper.addComponent<BoxCollider>().size({0.5f, 0.5f, 0.5f});
    const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name(), "Bumper");
    EXPECT_EQ(hit->rigidbody, &body(van));
    EXPECT_EQ(hitName({.ignoreBody = &body(van)}), "Near");
    EXPECT_EQ(hitName({}, {0.0f, 0.4f, 0.0f}), "Van") << "above the bumper the ray meets the van's own box";
}

TEST_F(RaycastTest, ARayThatIsNotFiniteIsRefused) {
    EXPECT_FALSE(physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(physics.raycast({std::nanf(""), 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(world.trace("log").size(), 2u);
}

} // namespace
