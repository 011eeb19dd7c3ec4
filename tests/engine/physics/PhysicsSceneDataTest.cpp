// Bodies, colliders and joints in scene files: what loads, the faults that stop a load,
// copies, and the physics settings file.
#include "PhysicsFixture.h"

#include "engine/physics/HingeJoint.h"

#include <fstream>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

class PhysicsSceneDataTest : public PhysicsTest {
protected:
    // The error of building a scene of the given objects, or "" when it builds.
    std::string loadError(const std::string& objects) {
        // Builds from JSON held in memory, so no file is needed; "bad.json" is merely the name
        // that the expected errors begin with. The text must be valid JSON, since parse throws on
        // a syntax error before the loader sees it.
        const SceneBuild build =
            world.engine().loader().buildScene(nlohmann::json::parse("{\"objects\": [" + objects + "]}"), "Bad", "bad.json");
        return build.error;
    }
};

// The positions fit together: the trailer's anchor at -6 + 3.8 = -2.2 meets the tractor's pin, and
// the pin is a trigger, so it does not push the trailer. Both boxes start 0.5 m above the ground.
// The cargo is a capsule lying along x, just above the trailer's top at 1.5. Moving one of them
// means moving the others and the numbers in the test below.
constexpr const char* kTrailer = R"(
  {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40], "friction": 0.8}}]},
  {"name": "Tractor", "transform": {"position": [0, 1, 0]},
   "components": [{"type": "Rigidbody", "fields": {"mass": 4000, "automaticCenterOfMass": false, "centerOfMass": [0, -0.4, 0]}},
                  {"type": "BoxCollider", "fields": {"size": [2.5, 1, 4]}}],
   "children": [{"name": "Pin", "transform": {"position": [0, 0.3, -2.2]},
                 "components": [{"type": "SphereCollider", "fields": {"radius": 0.2, "isTrigger": true}}]}]},
  {"name": "Trailer", "transform": {"position": [0, 1, -6]},
   "components": [{"type": "Rigidbody", "fields": {"mass": 8000}},
                  {"type": "BoxCollider", "fields": {"size": [2.5, 1, 7]}},
                  {"type": "HingeJoint", "fields": {"connectedBody": "@Tractor", "anchor": [0, 0, 3.8], "axis": [0, 1, 0]}}]},
  {"name": "Cargo", "transform": {"position": [0, 2, -6]},
   "components": [{"type": "Rigidbody", "fields": {"mass": 200, "sleepThreshold": 0.1}},
                  {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.2, "direction": 0}}]}
)";

TEST_F(PhysicsSceneDataTest, ABodyColliderAndJointSceneLoadsAndSettles) {
    Scene& loaded = world.sceneFromJson(std::string("{\"objects\": [") + kTrailer + "]}", "Yard");
    SceneObject& tractor = *loaded.find("Tractor");
    SceneObject& trailer = *loaded.find("Trailer");
    // The text "@Tractor" names an object, but the field must end up pointing at that object's
    // Rigidbody, the very same instance.
    EXPECT_EQ(trailer.getComponent<HingeJoint>()->connectedBody().get(), tractor.getComponent<Rigidbody>());
    // Gives the boxes time to drop their half metre and the cargo time to land on the trailer and
    // settle.
    stepSeconds(3.0f);
    // The offset of -0.4 is in the tractor's own frame and matches the difference in world height
    // only while the tractor stands level, so this also notices a tractor that has tipped.
    EXPECT_NEAR(tractor.getComponent<Rigidbody>()->worldCenterOfMass().y, tractor.transform().position().y - 0.4f, 1e-3f);
    // The trailer comes to rest with its top at 1.0, so a capsule of radius 0.3 on it has its
    // middle near 1.3. Fallen to the ground it would be near 0.3.
    EXPECT_GT(loaded.find("Cargo")->transform().position().y, 1.0f) << "the cargo rests on the trailer";
    const glm::vec3 hitch = trailer.transform().transformPoint({0.0f, 0.0f, 3.8f});
    // The expected point borrows the hitch's own height, so only sideways and lengthwise drift
    // counts. The drop of the whole rig onto the ground is left out.
    EXPECT_LT(glm::length(hitch - glm::vec3(0.0f, hitch.y, -2.2f)), 0.05f) << "the trailer hangs on the hitch";
}

TEST_F(PhysicsSceneDataTest, ACopyOfABodyHasItsOwnBodyAndColliders) {
    ground();
    SceneObject& original = box("Crate", {0.0f, 1.0f, 0.0f});
    // The copy starts 3 m to the side and higher than the original, so the two do not touch. The
    // quaternion is given w first and means no rotation.
    SceneObject* copy = world.engine().resources().instantiate(original, scene, glm::vec3(3.0f, 5.0f, 0.0f),
                                                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(copy, nullptr);
    stepSeconds(3.0f);
    // A 1 m box rests with its middle at 0.5. The copy gets there from height 5 only if it has a
    // body of its own to fall with and a collider of its own to land on.
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(copy->transform().position().x, 3.0f, 0.02f);
    EXPECT_NE(copy->getComponent<Rigidbody>(), original.getComponent<Rigidbody>());
}

struct BadInput {
    // Printed when the comparison fails; it has no part in the test itself.
    const char* what;
    const char* objects;
    // The whole message, compared character for character, so rewording an error in the engine
    // means changing it here as well.
    const char* error;
};

class PhysicsSceneFaultTest : public PhysicsSceneDataTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(PhysicsSceneFaultTest, StopsTheLoadNamingFileObjectAndField) {
    EXPECT_EQ(loadError(GetParam().objects), GetParam().error) << GetParam().what;
}

// The messages run file, object, component, then in most cases the field and the reason, with a
// nested object given by its path, as in S/Ball. The size and mass of 3e38 still fit into a float,
// whose largest value is about 3.4e38, so the range check has to refuse them rather than the
// number conversion. Three vertices are numbered 0 to 2, which makes index 3 the first one that
// names none, and element 2 is its place in the triangle list.
INSTANTIATE_TEST_SUITE_P(
    Faults, PhysicsSceneFaultTest,
    ::testing::Values(
        BadInput{"joint to a missing body",
                 R"({"name": "T", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "fields": {"connectedBody": "@Nope"}}]})",
                 "bad.json: T: HingeJoint.connectedBody: '@Nope' names no object"},
        BadInput{"joint to an object without a body",
                 R"({"name": "W"}, {"name": "T", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "fields": {"connectedBody": "@W"}}]})",
                 "bad.json: T: HingeJoint.connectedBody: '@W' has no component of the field's type"},
        BadInput{"joint without its own body", R"({"name": "T", "components": [{"type": "HingeJoint"}]})",
                 "bad.json: T: HingeJoint: needs a Rigidbody on its own object"},
        BadInput{"joint tilting past its range",
                 R"({"name": "T", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "fields": {"rollLimit": 90}}]})",
                 "bad.json: T: HingeJoint: rollLimit: must be from 0 to 80 degrees, got 90"},
        BadInput{"joint tilting a negative way",
                 R"({"name": "T", "components": [{"type": "Rigidbody"}, {"type": "HingeJoint", "fields": {"pitchLimit": -5}}]})",
                 "bad.json: T: HingeJoint: pitchLimit: must be from 0 to 80 degrees, got -5"},
        BadInput{"box of zero size", R"({"name": "B", "components": [{"type": "BoxCollider", "fields": {"size": [1, 0, 1]}}]})",
                 "bad.json: B: BoxCollider: size: every side must be above 0, got [1, 0, 1]"},
        BadInput{"box far too large",
                 R"({"name": "B", "components": [{"type": "BoxCollider", "fields": {"size": [3e38, 1, 1]}}]})",
                 "bad.json: B: BoxCollider: size: every side must be at most 10000 m, got [3e+38, 1, 1]"},
        BadInput{"sphere of negative radius",
                 R"({"name": "S", "children": [{"name": "Ball", "components": [{"type": "SphereCollider", "fields": {"radius": -1}}]}]})",
                 "bad.json: S/Ball: SphereCollider: radius: -1 must be above 0"},
        BadInput{"capsule along no axis",
                 R"({"name": "C", "components": [{"type": "CapsuleCollider", "fields": {"direction": 3}}]})",
                 "bad.json: C: CapsuleCollider: direction: 3 is not 0 (x), 1 (y) or 2 (z)"},
        BadInput{"mass of 0 on a dynamic body", R"({"name": "M", "components": [{"type": "Rigidbody", "fields": {"mass": 0}}]})",
                 "bad.json: M: Rigidbody: mass: 0 on a body that is not kinematic (give it a mass above 0)"},
        BadInput{"mass far too large", R"({"name": "M", "components": [{"type": "Rigidbody", "fields": {"mass": 3e38}}]})",
                 "bad.json: M: Rigidbody: mass: 3e+38 is above the heaviest mass, 1000000 kg"},
        BadInput{"centre of mass that would be ignored",
                 R"({"name": "M", "components": [{"type": "Rigidbody", "fields": {"centerOfMass": [0, -1, 0]}}]})",
                 "bad.json: M: Rigidbody: centerOfMass: set automaticCenterOfMass to false to use it"},
        BadInput{"triangle mesh under a dynamic body",
                 R"({"name": "M", "components": [{"type": "Rigidbody"}, {"type": "MeshCollider", "fields": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2]}}]})",
                 "bad.json: M: MeshCollider: collides only as static ground, but the Rigidbody on 'M' is not kinematic"},
        BadInput{"triangle naming no vertex",
                 R"({"name": "M", "components": [{"type": "MeshCollider", "fields": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 3]}}]})",
                 "bad.json: M: MeshCollider: triangles: element 2 (3) names no vertex"},
        BadInput{"height field of the wrong size",
                 R"({"name": "H", "components": [{"type": "HeightfieldCollider", "fields": {"columns": 3, "rows": 2, "heights": [0, 0, 0, 0]}}]})",
                 "bad.json: H: HeightfieldCollider: heights: expected rows * columns = 6 values, got 4"}));

TEST_F(PhysicsSceneDataTest, KinematicBodyMayHaveNoMassAndCarryATriangleMesh) {
    // A mass of 0 and a triangle mesh are each refused on a dynamic body by the cases above. Being
    // kinematic lifts both rules, so the two are put on one object here.
    EXPECT_EQ(loadError(R"({"name": "Lift", "components": [{"type": "Rigidbody", "fields": {"mass": 0, "isKinematic": true}},
        {"type": "MeshCollider", "fields": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2]}}]})"),
              "");
}

class PhysicsSettingsTest : public ::testing::Test {
protected:
    // The content member is initialised before this body runs, so its path can be used here. The
    // config folder must exist before write, because ofstream creates a file but not its folder.
    PhysicsSettingsTest() { std::filesystem::create_directories(content / "config"); }
    // Removes the whole folder, config file included, so a later run cannot pick up old settings.
    // Each test's world is a local of the test body and is gone by then.
    ~PhysicsSettingsTest() override { std::filesystem::remove_all(content); }
    // The stream is a temporary that closes at the end of the statement, so the text is fully on
    // disk before a world reads it.
    void write(const std::string& text) { std::ofstream(content / "config" / "physics.json") << text; }

    // The process id keeps test processes running at the same time out of each other's folder.
    // Tests within one process share the path but run one after another.
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("hitch-physics-settings-" + std::to_string(::getpid()));
};

TEST_F(PhysicsSettingsTest, TheSettingsFileSetsGravitySubstepsAndIgnoredLayerPairs) {
    // The gravity differs from the default of -9.81, so a file that was skipped would show up in
    // the checks.
    write(R"({"gravity": [0, -5, 0], "substepSeconds": 0.0025, "ignoredLayerPairs": [[8, 9], [3, 3]]})");
    // The file has to be written before this line, since the settings are expected to apply as
    // soon as the world is built; no step runs before they are checked.
    TestWorld world{TestWorld::Options{content, 0.02f, 0.02f, 1, {}}};
    const PhysicsWorld& physics = *world.engine().get<PhysicsWorld>();
    EXPECT_EQ(physics.gravity(), glm::vec3(0.0f, -5.0f, 0.0f));
    EXPECT_FLOAT_EQ(physics.substepSeconds(), 0.0025f);
    // The file lists the pair as [8, 9] and the question is asked as (9, 8): the order of the two
    // layers must not matter.
    EXPECT_TRUE(physics.getIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(physics.getIgnoreLayerCollision(3, 3));
    // Ignoring 8 against 9 must not stop objects on layer 8 from meeting each other; that takes a
    // pair such as [3, 3].
    EXPECT_FALSE(physics.getIgnoreLayerCollision(8, 8));
}

struct BrokenSettings {
    const char* text;
    // A piece of the logged message, searched for inside it, so the rest of the wording is free to
    // change.
    const char* reason;
};

class BrokenSettingsTest : public PhysicsSettingsTest, public ::testing::WithParamInterface<BrokenSettings> {};

TEST_P(BrokenSettingsTest, ABrokenFileIsLoggedWithItsReasonAndTheDefaultsApply) {
    write(GetParam().text);
    TestWorld world{TestWorld::Options{content, 0.02f, 0.02f, 1, {}}};
    const PhysicsWorld& physics = *world.engine().get<PhysicsWorld>();
    // The second case has a valid gravity of -5 next to a bad layer pair and still expects -9.81,
    // so one fault discards the whole file, not just the broken key.
    EXPECT_EQ(physics.gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    EXPECT_FALSE(physics.getIgnoreLayerCollision(8, 9));
    const auto logged = world.trace("log");
    // Stops the test if the count is wrong, because the next line reads the first entry. It also
    // means a broken file may log just one line, however many defaults it falls back on.
    ASSERT_EQ(logged.size(), 1u);
    const std::string text = logged[0]["text"];
    EXPECT_NE(text.find("physics.json: "), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
}

// The faults differ in kind: text cut off in the middle, a layer number out of range, a value out
// of range, a wrong type inside an array, and a misspelt key, which must be reported rather than
// silently ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSettingsTest,
    ::testing::Values(BrokenSettings{"{\"gravity\": [0, -9.81", "not readable JSON"},
                      BrokenSettings{R"({"gravity": [0, -5, 0], "ignoredLayerPairs": [[8, 32]]})", "ignoredLayerPairs[0]"},
                      BrokenSettings{R"({"substepSeconds": 0.05})", "substepSeconds: 0.05 is outside"},
                      BrokenSettings{R"({"gravity": [0, "down", 0]})", "gravity: expected an array of 3 numbers"},
                      BrokenSettings{R"({"gravty": [0, -9.81, 0]})", "unknown key 'gravty'"}));

} // namespace
