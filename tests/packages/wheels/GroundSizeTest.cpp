// A van rests still and drives on ground of any size: boxes from a yard to several kilometres,
// a large triangle mesh and a heightfield.
#include "VehicleFixture.h"

#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"

#include <functional>
#include <ostream>

using namespace wheels;
using wheels::testing::Vehicle;
using wheels::testing::VehicleTest;

namespace {

struct GroundCase {
    const char* name;
    // Builds level ground whose surface lies at height 0 around the origin.
    std::function<void(engine::Scene&)> build;
};

void PrintTo(const GroundCase& ground, std::ostream* out) { *out << ground.name; }

std::function<void(engine::Scene&)> box(float side) {
    return [side](engine::Scene& scene) {
        engine::SceneObject& o = scene.createObject("Ground");
        o.transform().position({0.0f, -0.5f, 0.0f});
        o.addComponent<engine::BoxCollider>().size({side, 1.0f, side});
    };
}

void mesh(engine::Scene& scene) {
    constexpr float kHalf = 2000.0f;
    engine::SceneObject& o = scene.createObject("Ground");
    o.addComponent<engine::MeshCollider>().setMesh(
        {{-kHalf, 0.0f, -kHalf}, {kHalf, 0.0f, -kHalf}, {kHalf, 0.0f, kHalf}, {-kHalf, 0.0f, kHalf}},
        {0, 2, 1, 0, 3, 2});
}

void heightfield(engine::Scene& scene) {
    constexpr int32_t kPoints = 101;
    constexpr float kCell = 40.0f;
    engine::SceneObject& o = scene.createObject("Ground");
    const float half = kCell * static_cast<float>(kPoints - 1) * 0.5f;
    o.transform().position({-half, 0.0f, -half});
    o.addComponent<engine::HeightfieldCollider>().setGrid(
        kPoints, kPoints, kCell, std::vector<float>(static_cast<std::size_t>(kPoints * kPoints), 0.0f));
}

class GroundSizeTest : public VehicleTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundSizeTest, AParkedVanRestsStillAtItsHeightAndDrivesOff) {
    GetParam().build(scene);
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(3.0f);
    float fastest = 0.0f;
    for (int frame = 0; frame < 100; ++frame) {
        world.step(1);
        fastest = std::max(fastest, glm::length(van.body->velocity()));
    }
    EXPECT_LT(fastest, 0.001f) << "it shakes at rest";
    // 1200 kg on four springs of 40 kN at 0.3 m: about 2.2 cm of compression each.
    const float restHeight = 0.1f + 0.3f - 0.022f + 0.35f;
    EXPECT_NEAR(van.position().y, restHeight, 0.005f);
    for (const WheelController* w : van.wheels) EXPECT_TRUE(w->isGrounded());

    const float start = van.position().z;
    van.drive(500.0f);
    stepSeconds(1.0f);
    // 2 x 500 N*m on 0.35 m wheels push 1200 kg at about 2.4 m/s^2: about 1.2 m in a second.
    EXPECT_GT(van.position().z - start, 0.9f);
    EXPECT_GT(van.forwardSpeed(), 1.8f);
    EXPECT_NEAR(van.position().y, restHeight, 0.02f);
    EXPECT_TRUE(van.upright());
    for (const WheelController* w : van.wheels) EXPECT_TRUE(w->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Grounds, GroundSizeTest,
                         ::testing::Values(GroundCase{"Box10m", box(10.0f)}, GroundCase{"Box500m", box(500.0f)},
                                           GroundCase{"Box1000m", box(1000.0f)}, GroundCase{"Box6km", box(6000.0f)},
                                           GroundCase{"Mesh4km", mesh}, GroundCase{"Heightfield4km", heightfield}),
                         [](const ::testing::TestParamInfo<GroundCase>& c) { return c.param.name; });

} // namespace
