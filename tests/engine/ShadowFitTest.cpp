// The sun's shadow box around a camera's view: it holds what the camera sees out to the shadow
// distance, keeps its texels' size as the camera turns, and moves only by whole texels.
#include "engine/render/ShadowFit.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kMapSize = 1024;
constexpr float kDistance = 70.0f;
const glm::vec3 kSun = glm::normalize(glm::vec3(0.4f, -0.8f, 0.45f));

struct Pose {
    glm::vec3 eye;
    glm::vec3 forward;
};

glm::mat4 viewOf(const Pose& pose) { return glm::lookAtLH(pose.eye, pose.eye + pose.forward, glm::vec3(0.0f, 1.0f, 0.0f)); }

glm::mat4 projection(float farPlane = 800.0f) { return glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, farPlane); }

ShadowFit fitFor(const Pose& pose, float farPlane = 800.0f) { return {viewOf(pose), projection(farPlane), kDistance, kSun, kMapSize}; }

glm::vec3 inMap(const ShadowFit& fit, glm::vec3 world) { return glm::vec3(fit.shadowFromWorld() * glm::vec4(world, 1.0f)); }

bool inside(glm::vec3 p) { return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f && p.z >= 0.0f && p.z <= 1.0f; }

// Points the camera sees near it and at the shadow distance: ahead, at the corners of the view.
std::vector<glm::vec3> pointsInView(const Pose& pose, float depth) {
    const glm::mat4 cameraFromWorld = glm::inverse(viewOf(pose));
    const float halfHeight = depth * std::tan(glm::radians(30.0f)) * 0.98f;
    const float halfWidth = halfHeight * 16.0f / 9.0f;
    std::vector<glm::vec3> points;
    for (float x : {-halfWidth, 0.0f, halfWidth})
        for (float y : {-halfHeight, 0.0f, halfHeight}) points.push_back(glm::vec3(cameraFromWorld * glm::vec4(x, y, depth, 1.0f)));
    return points;
}

class ShadowFitTest : public ::testing::TestWithParam<Pose> {};

TEST_P(ShadowFitTest, TheBoxHoldsWhatTheCameraSeesOutToTheShadowDistance) {
    const Pose& pose = GetParam();
    const ShadowFit fit = fitFor(pose);
    for (float depth : {0.5f, 20.0f, kDistance * 0.99f})
        for (const glm::vec3& point : pointsInView(pose, depth)) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " at " << point.x << ", " << point.y << ", " << point.z);
            EXPECT_TRUE(inside(inMap(fit, point)));
        }
    // A caster above the view, towards the sun, that shadows the ground in view.
    const glm::vec3 ground = pointsInView(pose, 10.0f)[4];
    EXPECT_TRUE(inside(inMap(fit, ground - kSun * 30.0f))) << "a caster 30 m up the light from what is seen";
    // What lies far beyond the shadow distance is not covered (the map is not stretched over the whole view).
    EXPECT_FALSE(inside(inMap(fit, pointsInView(pose, kDistance * 4.0f)[4])));
}

TEST_P(ShadowFitTest, TurningTheCameraKeepsTheTexelSize) {
    const Pose& pose = GetParam();
    const float texel = fitFor(pose).texelSize();
    for (float degrees : {13.0f, 90.0f, 181.0f, 277.5f}) {
        const glm::vec3 turned = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * pose.forward;
        EXPECT_EQ(fitFor({pose.eye, turned}).texelSize(), texel) << "turned by " << degrees << " degrees";
    }
    EXPECT_GT(texel, 0.0f);
    EXPECT_LT(texel, 3.0f * kDistance / kMapSize) << "the texels cover the shadow distance's ball, not the whole view";
}

// As the camera moves, a point of the world keeps its place within a texel of the map: the box
// moves in whole texels, so the edges of shadows stay where they are.
TEST_P(ShadowFitTest, MovingTheCameraMovesTheBoxByWholeTexels) {
    const Pose& pose = GetParam();
    const glm::vec3 point = pointsInView(pose, 15.0f)[4];
    const auto texels = [&](const ShadowFit& fit) { return glm::vec2(inMap(fit, point)) * static_cast<float>(kMapSize); };
    // How far apart two places within a texel are, going round (0.99 and 0.01 are near).
    const auto apart = [](float a, float b) {
        const float d = std::fabs((a - std::floor(a)) - (b - std::floor(b)));
        return std::min(d, 1.0f - d);
    };
    const glm::vec2 start = texels(fitFor(pose));
    for (glm::vec3 step : {glm::vec3(0.013f, 0.0f, 0.0f), glm::vec3(0.21f, 0.0f, 0.37f), glm::vec3(-1.7f, 0.4f, 2.9f)}) {
        const glm::vec2 moved = texels(fitFor({pose.eye + step, pose.forward}));
        SCOPED_TRACE(testing::Message() << "moved by " << step.x << ", " << step.y << ", " << step.z);
        EXPECT_LT(apart(moved.x, start.x), 0.02f);
        EXPECT_LT(apart(moved.y, start.y), 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, ShadowFitTest,
                         ::testing::Values(Pose{{0.0f, 3.0f, -6.0f}, glm::normalize(glm::vec3(0.0f, -0.4f, 1.0f))},
                                           Pose{{120.0f, 8.0f, 300.0f}, glm::normalize(glm::vec3(-1.0f, -0.2f, 0.3f))},
                                           Pose{{-40.0f, 60.0f, 10.0f}, glm::normalize(glm::vec3(0.1f, -1.0f, 0.2f))}));

TEST(ShadowFitFarPlaneTest, AViewThatEndsBeforeTheShadowDistanceGetsASmallerBox) {
    const Pose pose{{0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    EXPECT_LT(fitFor(pose, 20.0f).texelSize(), fitFor(pose).texelSize() * 0.5f);
}

} // namespace
} // namespace engine
