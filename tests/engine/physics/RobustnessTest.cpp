// Values that are not finite are refused; the world never turns NaN; the same scene gives
// the same simulation, run after run.
#include "PhysicsFixture.h"

#include <bit>
#include <fstream>
#include <limits>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using RobustnessTest = PhysicsTest;

TEST_F(RobustnessTest, ValuesThatAreNotFiniteAreRefusedAndLogged) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    Rigidbody& rb = body(crate);
    world.step();
    rb.AddForce({kNaN, 0.0f, 0.0f});
    rb.AddForceAtPosition({1.0f, 0.0f, 0.0f}, {0.0f, kInfinity, 0.0f});
    rb.AddTorque({0.0f, kInfinity, 0.0f});
    rb.velocity({kNaN, 0.0f, 0.0f});
    rb.angularVelocity({0.0f, 0.0f, -kInfinity});
    rb.mass(kNaN);
    rb.mass(0.0f);
    rb.drag(-1.0f);
    EXPECT_EQ(world.trace("log").size(), 8u);
    EXPECT_EQ(rb.mass(), 1.0f);
    stepSeconds(0.5f);
    EXPECT_TRUE(finite(crate.transform().position()));
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
}

TEST_F(RobustnessTest, ATransformMovedToNaNIsPutBackWhereTheBodyIs) {
    SceneObject& crate = box("Crate", {1.0f, 2.0f, 3.0f});
    world.step();
    const glm::vec3 before = crate.transform().position();
    crate.transform().position({kNaN, 0.0f, 0.0f});
    world.step();
    EXPECT_TRUE(finite(crate.transform().position()));
    EXPECT_NEAR(crate.transform().position().x, before.x, 1e-4f);
    EXPECT_EQ(world.trace("log").size(), 1u);
}

TEST_F(RobustnessTest, AForceFarTooLargeLeavesTheWorldFiniteAndTheBodyWhereItWas) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    SceneObject& neighbour = box("Neighbour", {1.2f, 0.5f, 0.0f});
    world.step();
    body(crate).AddForce({3e38f, 0.0f, 0.0f});
    stepSeconds(0.2f);
    for (SceneObject* o : {&crate, &neighbour}) {
        EXPECT_TRUE(finite(o->transform().position())) << o->name();
        EXPECT_TRUE(finite(body(*o).velocity())) << o->name();
    }
    EXPECT_LT(glm::length(crate.transform().position()), 2.0f) << "put back where it was";
    EXPECT_FALSE(world.trace("log").empty());
}

// A hash of every body's pose and velocity, bit for bit.
uint64_t stateHash(Scene& scene) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](float value) {
        hash ^= std::bit_cast<uint32_t>(value);
        hash *= 1099511628211ull;
    };
    for (SceneObject* o : scene.allObjects()) {
        const Rigidbody* rb = o->getComponent<Rigidbody>();
        if (!rb) continue;
        const glm::vec3 p = o->transform().position();
        const glm::quat q = o->transform().rotation();
        const glm::vec3 v = rb->velocity();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z}) mix(f);
    }
    return hash;
}

// A pile of 27 boxes dropped askew onto a slope, and a hinged bar: plenty of contacts.
std::string pileScene() {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Slope"},
                       {"transform", {{"rotation", {8, 0, 3}}}},
                       {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {30, 1, 30}}}}}}}});
    for (int i = 0; i < 27; ++i) {
        const float x = static_cast<float>(i % 3) * 1.1f;
        const float y = 2.0f + static_cast<float>(i / 9) * 1.1f;
        const float z = static_cast<float>((i / 3) % 3) * 1.1f;
        objects.push_back({{"name", "Box" + std::to_string(i)},
                           {"transform", {{"position", {x, y, z}}, {"rotation", {i * 7, i * 13, 0}}}},
                           {"components",
                            {{{"type", "Rigidbody"}, {"fields", {{"mass", 1 + i % 4}}}},
                             {{"type", "BoxCollider"}, {"fields", {{"size", {1, 0.8, 1.2}}}}}}}});
    }
    objects.push_back({{"name", "Bar"},
                       {"transform", {{"position", {6, 4, 0}}}},
                       {"components",
                        {{{"type", "Rigidbody"}, {"fields", {{"mass", 3}}}},
                         {{"type", "BoxCollider"}, {"fields", {{"size", {2, 0.2, 0.2}}}}},
                         {{"type", "HingeJoint"}, {"fields", {{"anchor", {-1, 0, 0}}, {"axis", {0, 0, 1}}}}}}}});
    return nlohmann::json{{"objects", objects}}.dump();
}

class DeterminismTest : public ::testing::Test {
protected:
    DeterminismTest() {
        std::filesystem::create_directories(content / "scenes");
        std::ofstream(content / "scenes" / "Pile.json") << pileScene();
    }
    ~DeterminismTest() override { std::filesystem::remove_all(content); }

    static uint64_t run(TestWorld& world) {
        Scene& scene = world.loadScene("Pile");
        world.step(150);
        return stateHash(scene);
    }

    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("hitch-determinism-" + std::to_string(::getpid()));
};

TEST_F(DeterminismTest, TheSameSceneGivesTheSameBodyStatesInEveryRunAndAfterAReload) {
    uint64_t first = 0;
    {
        TestWorld world{TestWorld::Options{content, 0.02f, 0.02f, 1, {}}};
        first = run(world);
        EXPECT_EQ(run(world), first) << "the scene loaded again in the same run";
    }
    TestWorld again{TestWorld::Options{content, 0.02f, 0.02f, 1, {}}};
    EXPECT_EQ(run(again), first) << "a second run";
}

} // namespace
