// Numbers that are finite but absurd (a mass of 3e38) are refused when the scene loads, each
// with one fault naming the object and the field, while values at the edge of every range
// still load.
#include "engine/scene/FieldBounds.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace engine {
namespace {

// One row of the bounds table. errorOf turns type and fields into a scene with one tested object
// and loads it, and the test compares the resulting message with fault. The strings are spliced
// into JSON and compared as they stand, so fields must be a complete JSON object and fault must
// match to the last character.
struct FieldCase {
    // Becomes the last part of the test's name, so gtest needs it unique within the table and made
    // of letters, digits or underscores.
    const char* what;
    const char* type;   // a component type, or "" for the object's own transform
    const char* fields; // the component's fields, or the transform
    const char* fault;  // the fault after "<test scene Test>: Object: ", or "" when it loads
};

class SceneDataBoundsTest : public ::testing::TestWithParam<FieldCase> {
protected:
    // Both errorOf and the test body ask this, so the place where the object is built and the path
    // the message should name stay in step. A new UI type in the table has to be added here, or
    // its object is built without a canvas.
    static bool isUi(const std::string& type) { return type == "Text" || type == "Image"; }

    // A scene of one object with the case's transform, or with the case's component (beside
    // the body a joint needs, or under a canvas for the UI).
    std::string errorOf(const FieldCase& c) {
        const std::string type = c.type;
        // An empty type puts fields in the transform's place and leaves the object without
        // components, so the only values under test are the transform's.
        if (type.empty())
            return world.loadErrorOf(std::string(R"({"objects": [{"name": "Object", "transform": )") + c.fields + "}]}");
        const bool ui = isUi(type);
        // Ends in a comma and a space because it goes ahead of the tested component in the same
        // array. For other types it is empty and the array starts with the tested component.
        const std::string beside = type == "HingeJoint" ? R"({"type": "Rigidbody"}, )" : "";
        const std::string object = std::string(R"({"name": "Object", "components": [)") + beside + R"({"type": ")" +
                                   type + R"(", "fields": )" + c.fields + "}]}";
        if (!ui) return world.loadErrorOf(R"({"objects": [)" + object + "]}");
        return world.loadErrorOf(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                                 object + "]}]}");
    }

    TestWorld world;
};

TEST_P(SceneDataBoundsTest, RefusesAbsurdValuesNamingTheFieldAndLoadsTheEdges) {
    const FieldCase& c = GetParam();
    const std::string error = errorOf(c);
    // An empty fault marks a value that must load, so the error has to be empty too; without the
    // return, the comparison below would expect a message prefix.
    if (std::string(c.fault).empty()) {
        EXPECT_EQ(error, "");
        return;
    }
    // The UI cases sit one level down, so their path starts at the canvas: HugeText expects
    // Canvas/Object followed by its Text fault, while HugeMass expects just Object.
    const std::string objectPath = isUi(c.type) ? "Canvas/Object" : "Object";
    EXPECT_EQ(error, "<test scene Test>: " + objectPath + ": " + c.fault);
}

// The rows with "KeepsItsOwnFault" pin which message wins when two could apply: a mass of 0 is
// also below 0.001, yet the fault must be the one about a body that is not kinematic.
// KinematicWithoutMass shows the same 0 loading once isKinematic is true.
INSTANTIATE_TEST_SUITE_P(
    Fields, SceneDataBoundsTest,
    ::testing::Values(
        FieldCase{"FarPosition", "", R"({"position": [3e38, 0, 0]})",
                  "transform.position: [3e+38, 0, 0] is outside -100000..100000"},
        FieldCase{"EdgePosition", "", R"({"position": [-1e5, 1e5, 0]})", ""},
        FieldCase{"HugeScale", "", R"({"scale": [1, 3e38, 1]})",
                  "transform.scale: [1, 3e+38, 1] is outside 0.0001..10000 (either sign)"},
        FieldCase{"ZeroScale", "", R"({"scale": [1, 0, 1]})", "transform.scale: [1, 0, 1] is outside 0.0001..10000 (either sign)"},
        FieldCase{"MirroredScale", "", R"({"scale": [-1, 1e4, 1e-4]})", ""},
        FieldCase{"HugeMass", "Rigidbody", R"({"mass": 3e38})", "Rigidbody: mass: 3e+38 is above the heaviest mass, 1000000 kg"},
        FieldCase{"TinyMass", "Rigidbody", R"({"mass": 1e-30})", "Rigidbody: mass: 1e-30 is below the lightest mass, 0.001 kg"},
        FieldCase{"KinematicWithoutMass", "Rigidbody", R"({"mass": 0, "isKinematic": true})", ""},
        FieldCase{"MassAtTheEdges", "Rigidbody", R"({"mass": 1e6})", ""},
        FieldCase{"ZeroMassKeepsItsOwnFault", "Rigidbody", R"({"mass": 0})",
                  "Rigidbody: mass: 0 on a body that is not kinematic (give it a mass above 0)"},
        FieldCase{"FarCenterOfMass", "Rigidbody", R"({"automaticCenterOfMass": false, "centerOfMass": [0, -3e38, 0]})",
                  "Rigidbody: centerOfMass: must be within 10000 m of the object"},
        FieldCase{"HugeBox", "BoxCollider", R"({"size": [3e38, 1, 1]})",
                  "BoxCollider: size: every side must be at most 10000 m, got [3e+38, 1, 1]"},
        FieldCase{"FlatBoxKeepsItsOwnFault", "BoxCollider", R"({"size": [1, 0, 1]})",
                  "BoxCollider: size: every side must be above 0, got [1, 0, 1]"},
        FieldCase{"FarBoxCenter", "BoxCollider", R"({"center": [0, 0, 3e38]})",
                  "BoxCollider: center: [0, 0, 3e+38] must be finite and within 10000 m of the object"},
        FieldCase{"HugeSphere", "SphereCollider", R"({"radius": 3e38})", "SphereCollider: radius: 3e+38 is above the largest size, 10000 m"},
        FieldCase{"TallCapsule", "CapsuleCollider", R"({"height": 3e38})",
                  "CapsuleCollider: height: 3e+38 is above the largest size, 10000 m"},
        FieldCase{"FarMeshPoint", "MeshCollider",
                  R"({"convex": true, "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 3e38]]})",
                  "MeshCollider: vertices: element 3: [0, 0, 3e+38] must be finite and within 10000 m of the object"},
        FieldCase{"HugeCells", "HeightfieldCollider", R"({"cellSize": 3e38, "heights": [0, 0, 0, 0]})",
                  "HeightfieldCollider: cellSize: 3e+38 is above the largest size, 10000 m"},
        FieldCase{"HighGround", "HeightfieldCollider", R"({"heights": [0, 0, 3e38, 0]})",
                  "HeightfieldCollider: heights: element 2 (3e+38) must be finite and within 10000 m of the object"},
        FieldCase{"FarHinge", "HingeJoint", R"({"anchor": [3e38, 0, 0]})",
                  "HingeJoint: anchor: must be within 10000 m of the object"},
        FieldCase{"HugeText", "Text", R"({"fontSize": 60000})", "Text: fontSize: 60000 is outside 1..1000"},
        FieldCase{"LargestText", "Text", R"({"fontSize": 1000})", ""},
        FieldCase{"FlatSliceScale", "Image", R"({"type": "Sliced", "pixelsPerUnitMultiplier": 0})",
                  "Image: pixelsPerUnitMultiplier 0 is not above 0"},
        FieldCase{"NegativeSliceScale", "Image", R"({"type": "Sliced", "pixelsPerUnitMultiplier": -2})",
                  "Image: pixelsPerUnitMultiplier -2 is not above 0"},
        FieldCase{"ThinPillSliceScale", "Image", R"({"type": "Sliced", "pixelsPerUnitMultiplier": 4.8})", ""}),
    [](const auto& test) { return std::string(test.param.what); });

TEST(DamagedContentTest, EachDamagedSceneLoadsNothingAndLogsItsFirstFaultOnce) {
    TestWorld::Options options;
    // The folder is joined on by string literal concatenation, so HITCH_TEST_DATA_DIR has to be a
    // macro that expands to a literal.
    options.contentDir = HITCH_TEST_DATA_DIR "/damaged-content";
    TestWorld world{options};
    const std::pair<const char*, const char*> scenes[] = {
        {"Absurd", "Absurd.json: FarAway: transform.position: [3e+38, 0, 0] is outside -100000..100000"},
        {"Escaping", "Escaping.json: Van: template: '/tmp/Van_01' is not a path inside the content folder: it is absolute"},
    };
    for (const auto& [scene, fault] : scenes) {
        SCOPED_TRACE(scene);
        world.engine().scenes().loadScene(scene);
        // Stepping on after the load gives a repeated message the chance to appear, since the
        // count below must still be exactly one.
        world.step(3);
        // A scene with a fault must not be registered under its name, not even with the objects
        // that were sound.
        EXPECT_EQ(world.engine().scenes().sceneByName(scene), nullptr);
        EXPECT_EQ(world.logLinesContaining(fault), 1u);
    }
}

} // namespace
} // namespace engine
