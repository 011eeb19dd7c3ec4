// Values that are not finite or absurd are refused; a body that runs out of range is taken
// out once and the world never turns NaN; the same scene gives the same simulation, run after
// run.
#include "PhysicsFixture.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"

#include <bit>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

// NaN compares unequal even to itself, so an equality check could never recognise a result that
// turned NaN. The tests go through finite() instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Finite, and far beyond anything a level holds.
constexpr float kAbsurd = 3e38f;

// True only when all three components pass: one NaN or infinity fails the vector. kAbsurd passes,
// since 3e38 is still below the largest float, about 3.4e38, though doubling it already overflows
// to infinity. Tests on absurd values therefore check distances as well.
bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using RobustnessTest = PhysicsTest;

// The body is stepped once first, so the setters act on one that is already simulating. The half
// second afterwards gives a bad value that slipped through time to reach the crate's position.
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
    // Zero mass and negative drag are finite but out of range, and are refused like the others.
    rb.mass(0.0f);
    rb.drag(-1.0f);
    // One line for each of the eight calls above. This counts the whole log, so an extra message
    // from the set-up or the first step would fail it too.
    EXPECT_EQ(world.trace("log").size(), 8u);
    // Neither the NaN nor the zero replaced the mass the body had before.
    EXPECT_EQ(rb.mass(), 1.0f);
    stepSeconds(0.5f);
    EXPECT_TRUE(finite(crate.transform().position()));
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
}

TEST_F(RobustnessTest, ATransformMovedToNaNIsPutBackWhereTheBodyIs) {
    SceneObject& crate = box("Crate", {1.0f, 2.0f, 3.0f});
    world.step();
    // Read after the step, so it is the pose the body really has when the transform is spoiled.
    const glm::vec3 before = crate.transform().position();
    crate.transform().position({kNaN, 0.0f, 0.0f});
    world.step();
    EXPECT_TRUE(finite(crate.transform().position()));
    // Only x is compared: nothing holds the crate up in this scene, so its height may change in
    // the second step.
    EXPECT_NEAR(crate.transform().position().x, before.x, 1e-4f);
    EXPECT_EQ(world.trace("log").size(), 1u);
}

TEST_F(RobustnessTest, AForceFarTooLargeLeavesTheWorldFiniteAndTheBodyWhereItWas) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    // With boxes 1 wide, 1.2 between centres leaves a gap of 0.2. The neighbour stands right in
    // the path of the push, so damage that spread from the crate would show on it.
    SceneObject& neighbour = box("Neighbour", {1.2f, 0.5f, 0.0f});
    world.step();
    // The force is finite, so the call does not refuse it as it would a NaN; the trouble only
    // appears once the world steps.
    body(crate).AddForce({kAbsurd, 0.0f, 0.0f});
    stepSeconds(0.2f);
    for (SceneObject* o : {&crate, &neighbour}) {
        EXPECT_TRUE(finite(o->transform().position())) << o->name();
        EXPECT_TRUE(finite(body(*o).velocity())) << o->name();
    }
    EXPECT_LT(glm::length(crate.transform().position()), 2.0f) << "left where it was";
    // The Rigidbody component stays on the object and can still be asked for its velocity; only
    // its Bullet body is gone.
    EXPECT_EQ(body(crate).bulletBody(), nullptr) << "taken out of the simulation";
    // The count covers every step of the 0.2 s, so a message repeated each step would fail here.
    EXPECT_EQ(world.logLinesContaining("'Crate'"), 1u);
}

// A body whose shape or place is absurd from the start: its object is scaled, it stands far
// away, or a collider below it is scaled.
struct AbsurdBody {
    // Serves as the trace text and as part of the object's name, which the expected log line then
    // quotes.
    const char* what;
    // Runs before the object has seen a step, so the body is absurd from its first moment in the
    // world.
    std::function<void(SceneObject&)> spoil;
    // Undoes only the cause. The test moves the object as well before it expects the body back.
    std::function<void(SceneObject&)> mend;
};

// The cases share one ground and one neighbour, so harm done by one case would also show in those
// after it.
TEST_F(RobustnessTest, AnAbsurdBodyIsLoggedOnceAndLeftOutUntilMendedAndMovedAndTheOthersGoOn) {
    const std::vector<AbsurdBody> cases{
        {"scaled", [](SceneObject& o) { o.transform().localScale(glm::vec3(kAbsurd)); },
         [](SceneObject& o) { o.transform().localScale(glm::vec3(1.0f)); }},
        {"far away", [](SceneObject& o) { o.transform().position({kAbsurd, 0.5f, 0.0f}); },
         [](SceneObject& o) { o.transform().position({3.0f, 0.5f, 0.0f}); }},
        {"a collider below it scaled", [](SceneObject& o) { o.child(0)->transform().localScale(glm::vec3(kAbsurd)); },
         [](SceneObject& o) { o.child(0)->transform().localScale(glm::vec3(1.0f)); }},
    };
    ground();
    SceneObject& neighbour = box("Neighbour", {0.0f, 0.5f, 0.0f});
    for (const AbsurdBody& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& absurd = box(std::string("Absurd ") + c.what, {3.0f, 0.5f, 0.0f});
        // The third case scales child(0), so this part has to exist before spoil runs. Its 0.5
        // cube lies inside the parent's unit box, so the mended body still rests with its centre
        // at 0.5.
        scene.createObject("Part", &absurd).addComponent<BoxCollider>().size(glm::vec3(0.5f));
        c.spoil(absurd);
        stepSeconds(1.0f);
        EXPECT_EQ(world.logLinesContaining("Rigidbody 'Absurd " + std::string(c.what) + "'"), 1u) << "logged once, not every step";
        EXPECT_EQ(body(absurd).bulletBody(), nullptr);
        EXPECT_TRUE(finite(absurd.transform().position()));
        EXPECT_LT(glm::length(neighbour.transform().position() - glm::vec3(0.0f, 0.5f, 0.0f)), 0.01f);

        c.mend(absurd);
        // Starting at 2 makes the return visible: a body still left out would hang there instead
        // of coming to rest at 0.5. With gravity of 9.81 the fall of 1.5 takes about 0.55 s, which
        // leaves the rest of the 1.5 s for settling.
        absurd.transform().position({3.0f, 2.0f, 0.0f});
        stepSeconds(1.5f);
        EXPECT_NE(body(absurd).bulletBody(), nullptr) << "mended and moved, it simulates again";
        EXPECT_NEAR(absurd.transform().position().y, 0.5f, 0.02f);
        // The count covers the whole case, so neither the mending nor the landing may log the body
        // again.
        EXPECT_EQ(world.logLinesContaining("Rigidbody 'Absurd " + std::string(c.what) + "'"), 1u);
        // The next case places its own box at the same spot, so this one must be gone first.
        world.engine().destroyImmediate(absurd);
        world.step();
    }
}

TEST_F(RobustnessTest, AnAbsurdStaticColliderIsLoggedOnceAndLeftOutSoRaysStillFindTheGround) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    SceneObject& wall = scene.createObject("Wall");
    wall.transform().position({10.0f, 0.0f, 0.0f});
    // Place and scale are set before the collider is added, so the collider never has a usable
    // shape to fall back on.
    wall.transform().localScale(glm::vec3(kAbsurd));
    wall.addComponent<BoxCollider>();
    stepSeconds(1.0f);
    EXPECT_EQ(world.logLinesContaining("BoxCollider 'Wall'"), 1u);
    // At x 5 the ray passes well clear of the crate and meets the ground's top at y 0, hence the
    // distance of 5. A wall of that scale, had it been let in, would surround the ray's origin.
    const auto hit = physics.raycast({5.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit.has_value()) << "an unlimited ray reaches the ground";
    EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
    wall.transform().localScale(glm::vec3(1.0f));
    wall.transform().position({2.0f, 0.5f, 0.0f});
    world.step();
    // Going left from x 5, the ray comes to the wall at x 2 before the crate at x 0. Were the wall
    // still left out, the crate would be hit and the collider comparison would fail.
    const auto blocked = physics.raycast({5.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(blocked.has_value());
    EXPECT_EQ(blocked->collider, wall.getComponent<BoxCollider>()) << "mended and moved, it is in the world again";
}

TEST_F(RobustnessTest, AnAbsurdBodyOrColliderMovedEveryFrameIsToldOfOnce) {
    ground();
    SceneObject& platform = box("Platform", {3.0f, 0.5f, 0.0f});
    // A kinematic body follows its transform, so moving the object each frame is its normal use.
    body(platform).isKinematic(true);
    SceneObject& wall = scene.createObject("Wall");
    wall.addComponent<BoxCollider>();
    for (SceneObject* o : {&platform, &wall}) o->transform().localScale(glm::vec3(kAbsurd));
    for (int i = 0; i < 20; ++i) {
        // A move is what brings a mended object back in the tests above, so each of these 20 moves
        // is a chance to try the object again and to repeat the message. The scale stays absurd
        // throughout.
        for (SceneObject* o : {&platform, &wall}) o->transform().translate({0.0f, 0.0f, 0.1f}, Space::World);
        world.step();
    }
    EXPECT_EQ(world.logLinesContaining("'Platform'"), 1u);
    EXPECT_EQ(world.logLinesContaining("'Wall'"), 1u);
}

// A setter given an absurd value: it refuses it with one log line and the world goes on as
// before.
struct AbsurdSetting {
    const char* what;
    std::function<void(SceneObject& crate)> set;
    // Reads the value back after half a second of simulation. The velocities are therefore
    // compared with a small tolerance, the plain settings exactly.
    std::function<bool(SceneObject& crate)> unchanged;
};

TEST_F(RobustnessTest, AbsurdValuesFromCodeAreRefusedOnceAndChangeNothing) {
    // Needs a BoxCollider on the object, as the pointer is dereferenced unchecked. The box cases
    // capture this lambda by reference, so it has to outlive the list.
    const auto boxOf = [](SceneObject& o) -> BoxCollider& { return *o.getComponent<BoxCollider>(); };
    const std::vector<AbsurdSetting> cases{
        {"mass", [](SceneObject& o) { body(o).mass(kAbsurd); }, [](SceneObject& o) { return body(o).mass() == 1.0f; }},
        {"centre of mass", [](SceneObject& o) { body(o).centerOfMass({0.0f, kAbsurd, 0.0f}); },
         [](SceneObject& o) { return body(o).automaticCenterOfMass(); }},
        {"velocity", [](SceneObject& o) { body(o).velocity({kAbsurd, 0.0f, 0.0f}); },
         [](SceneObject& o) { return glm::length(body(o).velocity()) < 0.1f; }},
        {"angular velocity", [](SceneObject& o) { body(o).angularVelocity({0.0f, kAbsurd, 0.0f}); },
         [](SceneObject& o) { return glm::length(body(o).angularVelocity()) < 0.1f; }},
        {"box size", [&](SceneObject& o) { boxOf(o).size({1.0f, kAbsurd, 1.0f}); },
         [&](SceneObject& o) { return boxOf(o).size() == glm::vec3(1.0f); }},
        {"box centre", [&](SceneObject& o) { boxOf(o).center({0.0f, -kAbsurd, 0.0f}); },
         [&](SceneObject& o) { return boxOf(o).center() == glm::vec3(0.0f); }},
        {"sphere radius", [](SceneObject& o) { o.addComponent<SphereCollider>().radius(kAbsurd); },
         [](SceneObject& o) { return o.getComponent<SphereCollider>()->radius() == 0.5f; }},
        {"capsule height",
         [](SceneObject& o) {
             // Left upright, a capsule of height 2 would reach at least 1 below the centre and
             // lift the crate off its 0.5, failing the height check that all cases share.
             CapsuleCollider& capsule = o.addComponent<CapsuleCollider>();
             capsule.direction(0); // lying along x, so the crate still rests at 0.5
             capsule.height(kAbsurd);
         },
         [](SceneObject& o) { return o.getComponent<CapsuleCollider>()->height() == 2.0f; }},
        {"hinge anchor", [](SceneObject& o) { o.addComponent<HingeJoint>().anchor({kAbsurd, 0.0f, 0.0f}); },
         [](SceneObject& o) { return o.getComponent<HingeJoint>()->anchor() == glm::vec3(0.0f); }},
        {"place", [](SceneObject& o) { o.transform().position({0.0f, kAbsurd, 0.0f}); },
         [](SceneObject& o) { return o.transform().position().y < 1.0f; }},
    };
    ground();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const AbsurdSetting& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string name = "Crate" + std::to_string(i);
        // Earlier crates stay in the scene, so each gets its own place 3 further along x, and its
        // own name so that log lines can be counted per case.
        SceneObject& crate = box(name, {3.0f * static_cast<float>(i), 0.5f, 0.0f});
        // The body must be in the simulation before the setter runs; the test is about spoiling a
        // running body, not one absurd from the start.
        world.step();
        c.set(crate);
        stepSeconds(0.5f);
        EXPECT_EQ(world.logLinesContaining("'" + name + "'"), 1u) << "refused once";
        EXPECT_TRUE(c.unchanged(crate));
        EXPECT_NE(body(crate).bulletBody(), nullptr) << "the body simulates on";
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
    }
}

// Unlike a wall that is absurd from the start and is left out, this floor already had a good place
// in the world, so it returns there and goes on carrying the crate.
TEST_F(RobustnessTest, AStaticColliderMovedFarAwayIsPutBackOnce) {
    SceneObject& floor = ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    world.step();
    floor.transform().position({kAbsurd, 0.0f, 0.0f});
    stepSeconds(0.5f);
    EXPECT_EQ(world.logLinesContaining("BoxCollider 'Ground'"), 1u);
    EXPECT_NEAR(floor.transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f) << "the crate still rests on it";
}

// A hash of every body's pose and velocity, bit for bit.
uint64_t stateHash(Scene& scene) {
    uint64_t hash = 1469598103934665603ull;
    // Works on the bits, not the value, so a difference in the last bit, or between 0 and -0,
    // changes the hash. The multiplication wraps modulo 2^64, which is well defined for unsigned
    // numbers.
    const auto mix = [&](float value) {
        hash ^= std::bit_cast<uint32_t>(value);
        hash *= 1099511628211ull;
    };
    // Each value is mixed into the result of those before it, so the order of the objects counts
    // as well as their state.
    for (SceneObject* o : scene.allObjects()) {
        const Rigidbody* rb = o->getComponent<Rigidbody>();
        // The slope has no Rigidbody and is skipped. The pile gives 28 bodies of ten floats each.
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
    // Three layers of three by three. Box 14, for example, gets x = 2 * 1.1 = 2.2, y = 2 + 1 * 1.1
    // = 3.1 and z = 1 * 1.1 = 1.1. Rotation and mass also follow from i alone, so the scene text
    // is the same in every run.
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
    // The bar is 2 long, so the anchor at -1 is its left end, at (5, 4, 0) in the world, and it
    // swings about z.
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
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before a test loads it.
        std::ofstream(content / "scenes" / "Pile.json") << pileScene();
    }
    ~DeterminismTest() override { std::filesystem::remove_all(content); }

    // Takes the world from the caller, so that calling it twice on one world tests a reload and
    // calling it on a new world tests a fresh start.
    static uint64_t run(TestWorld& world) {
        Scene& scene = world.loadScene("Pile");
        world.step(150);
        return stateHash(scene);
    }

    // The process id keeps test processes running side by side from sharing, or deleting, each
    // other's directory. As a member it is set before the constructor's body uses it.
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("hitch-determinism-" + std::to_string(::getpid()));
};

TEST_F(DeterminismTest, TheSameSceneGivesTheSameBodyStatesInEveryRunAndAfterAReload) {
    uint64_t first = 0;
    {
        // The block destroys this world before the next is made, so the second run cannot lean on
        // anything the first one holds.
        TestWorld world{TestWorld::Options{content, 0.02f, 0.02f, 1, {}}};
        first = run(world);
        EXPECT_EQ(run(world), first) << "the scene loaded again in the same run";
    }
    // The options must match those of the first world, or the two runs would not be the same
    // simulation.
    TestWorld again{TestWorld::Options{content, 0.02f, 0.02f, 1, {}}};
    EXPECT_EQ(run(again), first) << "a second run";
}

} // namespace
