// Axles, drive shafts and springs stretched between the moving wheel points.
#include "GameWorld.h"

#include "game/vehicle/CenterDifferential.h"
#include "game/vehicle/Differential.h"
#include "game/vehicle/SuspensionSystem.h"

#include <glm/geometric.hpp>

using namespace game;

namespace {

class DrivetrainVisualsTest : public game::testing::GameWorldTest {
protected:
    // Places an object at a world position to act as one of the moving points the visuals follow.
    engine::SceneObject& point(const char* name, glm::vec3 at) {
        engine::SceneObject& o = scene.createObject(name);
        o.transform().position(at);
        return o;
    }
    // The world belongs to the base class, so it is already built when this initialiser runs.
    engine::Scene& scene = world.emptyScene();
};

// The distance at which a part keeps scale 1. The stretch is the distance divided by this, so
// 0.994 gives 2.
constexpr float kLength = 0.497f;

// Positions go through float sums: compare within a hair.
void expectNear(glm::vec3 actual, glm::vec3 expected) { EXPECT_LT(glm::distance(actual, expected), 1e-5f); }

TEST_F(DrivetrainVisualsTest, AxleSpansTheHubsWithItsHousingHalfway) {
    struct Case {
        float apart;
        float stretch;
    };
    // The cases are rest length, double length and both hubs on one spot, where the stretch is 0.
    for (const Case c : {Case{kLength, 1.0f}, Case{2 * kLength, 2.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.apart);
        engine::SceneObject& axle = scene.createObject("Axle");
        engine::SceneObject& spring = scene.createObject("Spring", &axle);
        engine::SceneObject& housing = scene.createObject("Housing", &axle);
        Differential& diff = axle.addComponent<Differential>();
        diff.LEFT = point("Left", {1, 0.5f, 2});
        diff.RIGHT = point("Right", glm::vec3(1, 0.5f, 2) + glm::vec3(0, 0, c.apart));
        diff.SPRING = spring;
        diff.CENTER = housing;
        world.step();

        expectNear(spring.transform().localScale(), glm::vec3(c.stretch, 1, 1));
        EXPECT_LT(glm::distance(axle.transform().position(), glm::vec3(1, 0.5f, 2)), 1e-5f);
        EXPECT_LT(glm::distance(spring.transform().position(), glm::vec3(1, 0.5f, 2)), 1e-5f);
        // The offset is local to the axle and runs along its forward axis: hubs 0.994 apart put
        // the housing at 0.497.
        expectNear(housing.transform().localPosition(), glm::vec3(0, 0, c.apart * 0.5f));
        // Hubs on one spot give no direction to face, so the world position is checked only when
        // they are apart.
        if (c.apart > 0) {
            EXPECT_LT(glm::distance(housing.transform().position(), glm::vec3(1, 0.5f, 2 + c.apart * 0.5f)), 1e-5f)
                << "halfway along the forward axis, which points from LEFT to RIGHT";
        }
        // Removed at once, so the next case's step updates only its own axle.
        engine::Engine::current().destroyImmediate(axle);
    }
}

TEST_F(DrivetrainVisualsTest, ShaftAndSpringStretchOnTheirOwnAxesAndFaceTheirEnd) {
    engine::SceneObject& shaftRoot = scene.createObject("ShaftRoot");
    engine::SceneObject& shaft = scene.createObject("Shaft", &shaftRoot);
    CenterDifferential& centre = shaftRoot.addComponent<CenterDifferential>();
    centre.CENTER = point("Centre", {0, 0, 0});
    centre.DIFF = point("Diff", {2 * kLength, 0, 0});
    centre.SHAFT = shaft;
    centre.ConnectPoint = point("Connect", {0, 0, 0});

    engine::SceneObject& coilRoot = scene.createObject("CoilRoot");
    engine::SceneObject& coil = scene.createObject("Coil", &coilRoot);
    SuspensionSystem& suspension = coilRoot.addComponent<SuspensionSystem>();
    suspension.UP = point("Up", {0, 1 + kLength, 0});
    suspension.DOWN = point("Down", {0, 1, 0});
    suspension.SPRING = coil;
    suspension.ConnectPoint = point("Mount", {0, 1, 0});
    world.step();

    // The shaft stretches along z, while the axle's spring above stretches along x. The points are
    // two rest lengths apart, hence 2.
    expectNear(shaft.transform().localScale(), glm::vec3(1, 1, 2));
    expectNear(shaft.transform().position(), glm::vec3(0, 0, 0));
    expectNear(shaftRoot.transform().forward(), glm::vec3(1, 0, 0));

    // UP is exactly one rest length above DOWN, so the scale stays 1 on each axis.
    expectNear(coil.transform().localScale(), glm::vec3(1, 1, 1));
    EXPECT_LT(glm::distance(coil.transform().position(), glm::vec3(0, 1, 0)), 1e-5f);
    // Here the part faces straight up, from DOWN to UP. The tolerance is ten times wider than for
    // the positions.
    EXPECT_LT(glm::distance(coilRoot.transform().forward(), glm::vec3(0, 1, 0)), 1e-4f);
}

} // namespace
