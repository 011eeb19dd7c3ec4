// The chase-camera rig: where it sits behind its target and what it looks at, how it swings
// round when the target turns, a new target and a target that goes away, and bad scene data.
#include "engine/testing/TestWorld.h"
#include "packages/Packages.h"
#include "packages/camkit/FollowCamera.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using packages::camkit::FollowCamera;

namespace {

constexpr const char* kScene = R"({"objects": [
    {"name": "Van", "transform": {"position": [10, 0.5, 20]}},
    {"name": "Truck", "transform": {"position": [-30, 0.5, 0], "rotation": [0, -90, 0]}},
    {"name": "CamKit", "transform": {"position": [0, 50, 0]},
     "components": [{"type": "FollowCamera", "fields": {"target": "@Van", "distance": 6, "height": 2, "lookHeight": 1}}]}
]})";

engine::TestWorld::Options options() {
    engine::TestWorld::Options o;
    o.registerTypes = packages::registerPackageTypes;
    return o;
}

class FollowCameraTest : public ::testing::Test {
protected:
    FollowCameraTest() {
        engine::Scene& scene = world.sceneFromJson(kScene);
        van = scene.find("Van");
        truck = scene.find("Truck");
        rig = scene.find("CamKit");
        follow = rig->getComponent<FollowCamera>();
    }

    glm::vec3 rigPosition() const { return rig->transform().position(); }
    // How far the rig's view is off the point it should look at, in degrees.
    float lookError() const {
        const glm::vec3 wanted = glm::normalize(follow->lookPoint() - rigPosition());
        return glm::degrees(std::acos(std::clamp(glm::dot(wanted, rig->transform().forward()), -1.0f, 1.0f)));
    }

    engine::TestWorld world{options()};
    engine::SceneObject* van = nullptr;
    engine::SceneObject* truck = nullptr;
    engine::SceneObject* rig = nullptr;
    FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraTest, FirstFrameJumpsBehindTheTargetAndLooksAtIt) {
    world.step();
    // The van faces +z: the rig is 6 m back along -z and 2 m up.
    EXPECT_LT(glm::distance(rigPosition(), glm::vec3(10, 2.5f, 14)), 1e-4f);
    EXPECT_LT(lookError(), 0.01f);
}

TEST_F(FollowCameraTest, SwingsRoundBehindATurnedTargetSmoothlyNotAtOnce) {
    world.step();
    van->transform().rotation(glm::quat(glm::radians(glm::vec3(0, 90, 0)))); // now faces +x
    const glm::vec3 behindNow(4, 2.5f, 20);
    world.step();
    const float firstStep = glm::distance(rigPosition(), glm::vec3(10, 2.5f, 14));
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_LT(firstStep, 1.0f) << "one frame moves the rig only part of the way";
    world.stepSeconds(3.0f);
    EXPECT_LT(glm::distance(rigPosition(), behindNow), 0.05f);
    EXPECT_LT(lookError(), 0.5f);
}

TEST_F(FollowCameraTest, ANewTargetIsJumpedToAndAVanishedOneLeavesTheRigWhereItIs) {
    world.step();
    follow->SetTarget(truck);
    world.step();
    // The truck faces -x: behind it is +x.
    EXPECT_LT(glm::distance(rigPosition(), glm::vec3(-24, 2.5f, 0)), 1e-3f);
    const glm::vec3 before = rigPosition();
    world.engine().destroyImmediate(*truck);
    world.step(10);
    EXPECT_FALSE(follow->target);
    EXPECT_EQ(rigPosition(), before);
    follow->SetTarget(van);
    world.step();
    EXPECT_LT(glm::distance(rigPosition(), glm::vec3(10, 2.5f, 14)), 1e-3f);
}

TEST_F(FollowCameraTest, ATargetPointingStraightUpKeepsTheLastHeading) {
    world.step();
    van->transform().rotation(glm::quat(glm::radians(glm::vec3(-90, 0, 0)))); // nose to the sky
    world.stepSeconds(1.0f);
    EXPECT_LT(glm::distance(rigPosition(), glm::vec3(10, 2.5f, 14)), 1e-3f);
}

TEST(FollowCameraData, ImpossibleSettingsDoNotLoad) {
    engine::TestWorld world(options());
    struct Case {
        const char* fields;
        const char* failure;
    };
    const std::vector<Case> cases = {
        {R"({"distance": -1})", "distance must be 0 or more"},
        {R"({"followSpeed": -2})", "followSpeed and turnSpeed must be 0 or more"},
        {R"({"turnSpeed": -0.5})", "followSpeed and turnSpeed must be 0 or more"},
        {R"({"target": "@Nobody"})", "Nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string error = world.loadErrorOfComponent("FollowCamera", c.fields);
        EXPECT_NE(error.find(c.failure), std::string::npos) << (error.empty() ? "the scene loaded" : error);
    }
}

} // namespace
