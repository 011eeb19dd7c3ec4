// The view's bounds the renderer culls by: balls against the six planes of a camera's view,
// and the balls themselves around a mesh and after a transform.
#include "engine/render/Frustum.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A camera at the origin looking along -z (GL's own convention), 90 degrees up and across,
// seeing from 1 to 100: at distance d it sees x and y within ±d.
glm::mat4 squareView() { return glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f); }

struct SphereCase {
    std::string name;
    glm::vec3 centre;
    float radius;
    Frustum::Side side;
};

class FrustumSideTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(FrustumSideTest, BallLiesOnTheExpectedSideOfTheView) {
    const SphereCase& c = GetParam();
    EXPECT_EQ(Frustum(squareView()).classify({c.centre, c.radius}), c.side);
}

INSTANTIATE_TEST_SUITE_P(Balls, FrustumSideTest,
                         ::testing::Values(SphereCase{"AheadInTheMiddle", {0, 0, -10}, 1, Frustum::Side::Inside},
                                           SphereCase{"Behind", {0, 0, 10}, 1, Frustum::Side::Outside},
                                           SphereCase{"BehindButReachingPastTheNearPlane", {0, 0, 0.5f}, 2,
                                                      Frustum::Side::Straddling},
                                           SphereCase{"BeyondTheFarPlane", {0, 0, -102}, 1, Frustum::Side::Outside},
                                           SphereCase{"AcrossTheFarPlane", {0, 0, -100}, 1, Frustum::Side::Straddling},
                                           // The left plane runs through x = z at 45 degrees: the
                                           // centre 2 m out to the side is 1.41 m from it.
                                           SphereCase{"LeftOutsideByMoreThanItsRadius", {-12, 0, -10}, 1.3f,
                                                      Frustum::Side::Outside},
                                           SphereCase{"LeftOutsideByLessThanItsRadius", {-12, 0, -10}, 1.5f,
                                                      Frustum::Side::Straddling},
                                           SphereCase{"AboveTheTopPlane", {0, 30, -10}, 5, Frustum::Side::Outside},
                                           SphereCase{"CentreOutsideTwoPlanesAtACorner", {11, 11, -10}, 1,
                                                      Frustum::Side::Straddling},
                                           SphereCase{"LargerThanTheView", {0, 0, -50}, 500, Frustum::Side::Straddling},
                                           SphereCase{"APointJustInside", {9.9f, 0, -10}, 0, Frustum::Side::Inside}),
                         [](const auto& param) { return param.param.name; });

TEST(FrustumTest, PlanesFollowTheCameraThatLooksAway) {
    // The same view turned round to look along +z and moved 50 m along it.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 50), glm::vec3(0, 0, 100), glm::vec3(0, 1, 0));
    const Frustum frustum(squareView() * view);
    EXPECT_EQ(frustum.classify({{0, 0, 60}, 1}), Frustum::Side::Inside);
    EXPECT_EQ(frustum.classify({{0, 0, -10}, 1}), Frustum::Side::Outside);
    EXPECT_EQ(frustum.classify({{0, 0, 40}, 1}), Frustum::Side::Outside);
}

TEST(FrustumTest, BallAroundPointsHoldsThemAll) {
    const std::vector<glm::vec3> points{{-1, 0, 0}, {3, 0, 0}, {1, 2, 0}, {1, -2, 1}};
    const Frustum::Sphere sphere = Frustum::Sphere::around(points);
    EXPECT_EQ(sphere.centre, glm::vec3(1, 0, 0.5f));
    for (const glm::vec3& p : points) EXPECT_LE(glm::distance(p, sphere.centre), sphere.radius + 1e-5f);
    EXPECT_FLOAT_EQ(sphere.radius, std::sqrt(4.0f + 0.25f)); // as far as the farthest point, no farther
}

TEST(FrustumTest, TransformedBallMovesAndGrowsByTheLargestScale) {
    const Frustum::Sphere unit{{1, 0, 0}, 1};
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0));
    model = glm::rotate(model, glm::radians(90.0f), glm::vec3(0, 1, 0));
    model = glm::scale(model, glm::vec3(2, 1, 0.5f));
    const Frustum::Sphere moved = unit.transformed(model);
    // x scaled by 2 to 2, then turned a quarter round y onto -z, then lifted.
    EXPECT_NEAR(moved.centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(moved.centre.y, 5.0f, 1e-5f);
    EXPECT_NEAR(moved.centre.z, -2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(moved.radius, 2.0f);
}

} // namespace
} // namespace engine
