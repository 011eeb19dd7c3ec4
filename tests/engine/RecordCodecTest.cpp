// Plain records inside component fields: read from scene data, checked, written back.
#include "engine/scene/RecordCodec.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Loads a small car scene from JSON text through the test world's loader and follows a plain
// struct nested in a component on its way in and out. Axle names its own fields to the engine,
// Chassis holds it both as a single value and as list elements, and the fixture's world knows
// Chassis by the name the JSON uses. Good data is read and written back, bad data is matched
// against the loader's error text, and a copied object is checked for where its references lead.
struct Axle {
    Ref<SceneObject> wheel;
    bool steer = false;
    float grip = 1.0f;
    static void describeRecord(RecordBuilder<Axle>& b) {
        b.field("wheel", &Axle::wheel).field("steer", &Axle::steer).field("grip", &Axle::grip);
    }
};

class Chassis : public Component {
public:
    std::vector<Axle> axles;
    Axle spare;
    static void describe(TypeBuilder<Chassis>& b) { b.field("axles", &Chassis::axles).field("spare", &Chassis::spare); }
};

class RecordCodecTest : public ::testing::Test {
protected:
    SceneBuild build(std::string_view json) {
        return world.engine().loader().buildScene(Json::parse(json), "Test", "car.json");
    }
    // The options are filled by position, so their order must follow the Options struct. The
    // callback registers Chassis, which lets "type": "Chassis" in the scene text find it.
    TestWorld world{TestWorld::Options{{}, 1.0f / 60.0f, 0.02f, 1, [](TypeRegistry& t) { t.add<Chassis>("Chassis"); }}};
};

TEST_F(RecordCodecTest, RecordsReadWithDefaultsAndReferencesAndWriteBack) {
    const SceneBuild built = build(R"({"objects": [{"name": "Car", "components": [{"type": "Chassis", "fields": {
        "axles": [{"wheel": "@Car/FL", "steer": true}, {"wheel": "@Car/RL", "grip": 0.5}],
        "spare": {}}}],
        "children": [{"name": "FL"}, {"name": "RL"}]}]})");
    // Must stop the test on failure, because the next lines dereference built.scene.
    ASSERT_TRUE(built) << built.error;
    const SceneObject& car = *built.scene->find("Car");
    const Chassis& chassis = *car.getComponent<Chassis>();
    ASSERT_EQ(chassis.axles.size(), 2u);
    EXPECT_EQ(chassis.axles[0].wheel.get(), car.find("FL"));
    EXPECT_TRUE(chassis.axles[0].steer);
    EXPECT_FLOAT_EQ(chassis.axles[0].grip, 1.0f) << "a field left out keeps its default";
    EXPECT_FLOAT_EQ(chassis.axles[1].grip, 0.5f);
    EXPECT_EQ(chassis.spare.wheel.get(), nullptr);

    const Json written = world.engine().loader().describeObject(car);
    // Element 1 was read without "steer", yet it is written with steer false: defaults are written
    // out too, and the wheel turns back into its path.
    EXPECT_EQ(written["components"][0]["fields"]["axles"][1],
              Json::parse(R"({"wheel": "@Car/RL", "steer": false, "grip": 0.5})"));
}

TEST_F(RecordCodecTest, BadRecordsNameTheFieldAndTheRecordField) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // Each message leads down to the fault: component and field, then the element index for a
    // list, then the record's own field.
    for (const Case& c : {Case{R"({"spare": 3})", "Chassis.spare: expected an object of the record's fields"},
                          Case{R"({"spare": {"steer": 1}})", "Chassis.spare: steer: expected a bool"},
                          Case{R"({"axles": [{"wheel": "@Nowhere"}]})", "Chassis.axles: element 0: wheel: '@Nowhere' names no object"},
                          Case{R"({"spare": {"gripp": 1}})", "unknown record field 'gripp' (it has wheel, steer, grip)"}}) {
        SCOPED_TRACE(c.fields);
        // In the format string a doubled brace yields one brace; the single {} takes the case's
        // fields object.
        const SceneBuild built = build(fmt::format(R"({{"objects": [{{"name": "Car", "components": [
            {{"type": "Chassis", "fields": {}}}]}}]}})", c.fields));
        EXPECT_FALSE(built);
        EXPECT_THAT(built.error, ::testing::HasSubstr(c.message));
    }
}

} // namespace

namespace {

TEST_F(RecordCodecTest, ACopysRecordsPointIntoTheCopy) {
    Scene& scene = world.sceneFromJson(R"({"objects": [{"name": "Car", "components": [{"type": "Chassis", "fields": {
        "axles": [{"wheel": "@Car/FL", "steer": true}], "spare": {"wheel": "@Outside"}}}],
        "children": [{"name": "FL"}]}, {"name": "Outside"}]})");
    SceneObject* copy = world.engine().resources().instantiate(*scene.find("Car"), scene);
    ASSERT_NE(copy, nullptr);
    const Chassis& copied = *copy->getComponent<Chassis>();
    ASSERT_EQ(copied.axles.size(), 1u);
    // Both cars have a child named FL, so comparing the pointer with the copy's child is what
    // tells a redirected reference from one still aimed at the source.
    EXPECT_EQ(copied.axles[0].wheel.get(), copy->find("FL"));
    EXPECT_TRUE(copied.axles[0].steer);
    EXPECT_EQ(copied.spare.wheel.get(), scene.find("Outside")) << "a reference out of the tree stays";
}

} // namespace
