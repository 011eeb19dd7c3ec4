// Scene and template files: values, references, faults, templates and copies of them.
#include "engine/scene/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace engine;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// An enum for testing fields that scene files write by name. The traits below tie each value to
// its spelling, TestComponent carries one as a field, and the fault cases feed it an unknown name
// and a number that is no value of it.
enum class TestMood { Calm, Angry };

} // namespace

namespace engine {

// Specialised in namespace engine, where the primary template lives, and ahead of
// TestComponent::describe, which needs it for the Mood field. The typeName is what faults print,
// as in "'Sleepy' is not a TestMood", and the strings in values are the spellings a scene file
// uses.
template <>
struct EnumTraits<TestMood> {
    static constexpr std::string_view typeName = "TestMood";
    static constexpr std::array<std::pair<std::string_view, TestMood>, 2> values{
        {{"Calm", TestMood::Calm}, {"Angry", TestMood::Angry}}};
};

} // namespace engine

namespace {

// A second component type, so that references to a component can be tested apart from references
// to an object. Its one number tells a copy's component from the template's: the Van_01 templates
// set it to 4.
class OtherTestComponent : public Component {
public:
    int32_t Value = 0;
    static void describe(TypeBuilder<OtherTestComponent>& b) { b.field("Value", &OtherTestComponent::Value); }
};

// What awake found, to show that a copy wakes only once all of it is set up.
struct AwakeView {
    // Stays false until awake runs, which lets a test tell a component that has not woken from one
    // that woke with a count of 0 and empty names.
    bool ran = false;
    int32_t count = 0;
    std::string targetName;
    std::string objectName;
    glm::vec3 position{0.0f};
};

// Carries one field for each kind of value the loader is tested with: integer, float, string,
// enum, vector, both kinds of reference, and lists. It also has run-time state and a check, and it
// records what it could see at the moment it woke.
class TestComponent : public Component {
public:
    int32_t Count = 0;
    float Speed = 0.0f;
    std::string Label;
    TestMood Mood = TestMood::Calm;
    glm::vec3 Offset{0.0f};
    Ref<SceneObject> Target;
    Ref<OtherTestComponent> Other;
    // Steps and Weights must have the same length, which the check in describe enforces. Scene
    // text or a copy that breaks this is refused; code that assigns the lists directly is not
    // stopped.
    std::vector<int32_t> Steps;
    std::vector<int32_t> Weights;
    // Run-time state: never from scene data, never carried by a copy.
    int32_t Hits = 0;

    // Left out of describe, so neither scene data nor the description knows it; awake is what
    // fills it.
    AwakeView seenAtAwake;

    void awake() override {
        // Takes values rather than references, so later changes to the component or its target
        // cannot alter what was seen. The values follow the order of AwakeView's members, and an
        // empty Target gives an empty name instead of being followed. The position is the world
        // position, so a parent's offset counts.
        seenAtAwake = {true, Count, Target ? Target->name() : "", sceneObject().name(), transform().position()};
    }

    // Tells the registry which names scene data may use and which member each one sets. A field
    // entry can be loaded, described and copied; the runtime entry is known by name, so setting
    // Hits in a file gets a fault of its own rather than "unknown field".
    static void describe(TypeBuilder<TestComponent>& b) {
        b.field("Count", &TestComponent::Count)
            .field("Speed", &TestComponent::Speed)
            .field("Label", &TestComponent::Label)
            .field("Mood", &TestComponent::Mood)
            .field("Offset", &TestComponent::Offset)
            .field("Target", &TestComponent::Target)
            .field("Other", &TestComponent::Other)
            .field("Steps", &TestComponent::Steps)
            .field("Weights", &TestComponent::Weights)
            .runtime("Hits", &TestComponent::Hits)
            .check([](const TestComponent& c) -> std::string {
                // An empty string means the component is sound; other text becomes the fault after
                // the object's path and the type name. Steps [1, 2] with Weights [1] gives "Steps
                // and Weights differ in length (2 and 1)".
                if (c.Steps.size() == c.Weights.size()) return {};
                return fmt::format("Steps and Weights differ in length ({} and {})", c.Steps.size(), c.Weights.size());
            });
    }
};

// Lists of references, for copies: each element must land where a single reference would.
class LinksComponent : public Component {
public:
    // May hold targets inside the copied tree, outside it, in a template or in another scene, and
    // each element is judged on its own.
    std::vector<Ref<SceneObject>> Parts;
    std::vector<Ref<OtherTestComponent>> Others;
    static void describe(TypeBuilder<LinksComponent>& b) {
        b.field("Parts", &LinksComponent::Parts).field("Others", &LinksComponent::Others);
    }
};

// Shared by both fixtures: SceneLoaderTest calls it on its own registry, and SceneCopyTest hands
// it to the TestWorld options so that the engine's registry knows the same types.
void registerTestTypes(TypeRegistry& types) {
    types.add<TestComponent>("TestComponent");
    types.add<OtherTestComponent>("OtherTestComponent");
    types.add<LinksComponent>("LinksComponent");
}

// A content folder of its own for each test, removed afterwards.
class ContentDir {
public:
    ContentDir() {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // folders within one process apart, so the first two end in -0 and -1. It is atomic so
        // that two threads cannot draw the same number.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("hitch-scene-loader-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_ / "scenes");
        std::filesystem::create_directories(path_ / "templates");
    }
    ~ContentDir() {
        // The overload taking an error code reports a file system failure there instead of
        // throwing, which would end the program from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Each object removes its folder when destroyed, so a copy going away would delete the files
    // the other one still uses.
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    // Writes text to the file at relative (e.g. "templates/CARS/Van_01.json") and returns its path.
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        const auto file = path_ / relative;
        // Makes folders such as templates/CARS on the way, since opening a file for writing does
        // not create them.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before its path is returned.
        std::ofstream(file) << text;
        return file;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Collects the error lines logged while it exists.
class LoggedErrors {
public:
    // The listener holds this pointer and adds to lines for as long as it is registered. Errors
    // logged before this object exists are not seen, so tests create it just ahead of the call
    // whose messages they want.
    LoggedErrors()
        : handle_(Log::addListener([this](LogLevel level, std::string_view text) {
              if (level == LogLevel::Error) lines.emplace_back(text);
          })) {}
    // Must happen before the object is gone, or the next log line would be written through a
    // dangling pointer.
    ~LoggedErrors() { Log::removeListener(handle_); }
    // A copy would carry the same handle while the listener still pointed at the first object, and
    // the handle would be removed twice.
    LoggedErrors(const LoggedErrors&) = delete;
    LoggedErrors& operator=(const LoggedErrors&) = delete;

    // Declared ahead of handle_ because members are set up in that order: the list has to exist
    // before the listener that fills it is registered.
    std::vector<std::string> lines;

private:
    int handle_;
};

// Records a null object as a test failure and then throws, since a reference has to be returned
// and there is nothing to refer to. gtest reports the exception as a failure of the running test,
// so callers can use the result without a check.
TestComponent& testComponentOf(const SceneObject* object) {
    EXPECT_NE(object, nullptr);
    auto* c = object ? object->getComponent<TestComponent>() : nullptr;
    if (!c) throw std::runtime_error("no TestComponent");
    return *c;
}

// The loader on its own, as the checker uses it: no engine, scenes never go live.
class SceneLoaderTest : public ::testing::Test {
protected:
    SceneLoaderTest() {
        // The types have to be known before the first build, or each entry naming one of them
        // would fail as an unknown component type.
        registerTestTypes(types);
        // The loader is constructed with the resources, so the link back can only be made
        // afterwards. Resources need it to read the templates that fields and entries name.
        resources.setLoader(loader);
    }

    // "Test" becomes the scene's name and "test.json" the prefix of each fault. No file of that
    // name is read, because the text comes from the caller.
    SceneBuild build(std::string_view json) const {
        return loader.buildScene(Json::parse(json), "Test", "test.json");
    }
    // The expectation reports the build's error but does not stop the test, so a failed build
    // comes back as a null scene. Callers assert on the result before they use it.
    std::unique_ptr<Scene> buildOrFail(std::string_view json) const {
        SceneBuild built = build(json);
        EXPECT_TRUE(built) << built.error;
        return std::move(built.scene);
    }

    // The order of these members matters: the loader's initialiser uses the three above it, so
    // they must be constructed first.
    ContentDir content;
    TypeRegistry types;
    Resources resources;
    SceneLoader loader{types, resources, content.path()};
};

TEST_F(SceneLoaderTest, ObjectPropertiesAndFieldValuesLand) {
    // The canvas sets every property to something other than its default, so a value that was
    // skipped cannot pass by luck. Its child gives a name alone and shows the defaults.
    auto scene = buildOrFail(R"({"objects": [
        {"name": "Canvas", "tag": "UI", "layer": 5, "active": false,
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "TestComponent", "enabled": false, "fields": {
             "Count": 7, "Speed": 1.5, "Label": "Hi", "Mood": "Angry", "Offset": [0.5, 0, -1],
             "Steps": [1, 2], "Weights": [3, 4]}}],
         "children": [{"name": "Loading"}]}]})");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->name(), "Test");
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(scene->roots().size(), 1u);

    const SceneObject& canvas = *scene->roots().front();
    EXPECT_EQ(canvas.tag(), "UI");
    EXPECT_EQ(canvas.layer(), 5);
    EXPECT_FALSE(canvas.activeSelf());
    EXPECT_EQ(canvas.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(canvas.transform().localScale(), glm::vec3(2, 2, 2));
    // Compared with a tolerance because the angle is worked back from the stored rotation, which
    // can cost a few bits; the position and scale are read back exactly.
    EXPECT_NEAR(canvas.transform().localEulerAngles().y, 90.0f, 1e-3f);

    const TestComponent& c = testComponentOf(&canvas);
    EXPECT_FALSE(c.enabled());
    EXPECT_EQ(c.Count, 7);
    EXPECT_FLOAT_EQ(c.Speed, 1.5f);
    EXPECT_EQ(c.Label, "Hi");
    EXPECT_EQ(c.Mood, TestMood::Angry);
    EXPECT_EQ(c.Offset, glm::vec3(0.5f, 0.0f, -1.0f));
    EXPECT_EQ(c.Steps, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(c.Weights, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(c.typeName(), "TestComponent") << "known by its description even without an engine";

    const SceneObject* loading = canvas.child(0);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->name(), "Loading");
    EXPECT_EQ(loading->tag(), "Untagged");
    EXPECT_EQ(loading->layer(), 0);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(loading->transform().localPosition(), glm::vec3(0.0f));
    // The glm constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(loading->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(SceneLoaderTest, ReferencesResolveForwardAndBackward) {
    // A names B before B appears in the file, so references can be resolved only once the objects
    // exist. D writes null for both fields, which is allowed and leaves them empty.
    auto scene = buildOrFail(R"({"objects": [
        {"name": "A", "components": [{"type": "TestComponent", "fields": {"Target": "@B/Child", "Other": "@B"}}]},
        {"name": "B", "components": [{"type": "TestComponent"}, {"type": "OtherTestComponent"}],
         "children": [{"name": "Child"}]},
        {"name": "C", "components": [{"type": "TestComponent",
                                      "fields": {"Target": "@A", "Other": "@B#OtherTestComponent"}}]},
        {"name": "D", "components": [{"type": "TestComponent", "fields": {"Target": null, "Other": null}}]}]})");
    ASSERT_TRUE(scene);
    SceneObject* b = scene->find("B");
    // A and C must both reach this component, one through the bare path "@B" and the other through
    // "@B#OtherTestComponent". B also holds a TestComponent listed ahead of it, which the bare
    // path has to pass over because the field's type differs.
    const auto* bOther = b->getComponent<OtherTestComponent>();

    const TestComponent& a = testComponentOf(scene->find("A"));
    EXPECT_EQ(a.Target.get(), scene->find("B/Child")) << "an object further down the file";
    EXPECT_EQ(a.Other.get(), bOther) << "a bare path takes the first component of the field's type";

    const TestComponent& c = testComponentOf(scene->find("C"));
    EXPECT_EQ(c.Target.get(), scene->find("A"));
    EXPECT_EQ(c.Other.get(), bOther);

    const TestComponent& d = testComponentOf(scene->find("D"));
    EXPECT_FALSE(d.Target);
    EXPECT_FALSE(d.Other);
}

// One faulty scene, used as a row in the table below; what labels the row in a failure message.
struct BadScene {
    const char* what;
    const char* json;
    const char* message; // the start of the one message the build gives
};

TEST_F(SceneLoaderTest, EachFaultNamesTheFileTheObjectAndTheField) {
    // Each scene holds a single fault, so the one message a build returns is known in advance. The
    // two 18446744073709551615 rows hold a number that fits an unsigned but not a signed 64-bit
    // integer; a careless conversion would turn it into -1 and let it pass as a Count.
    const BadScene cases[] = {
        {"scene without objects", R"({"things": []})", R"(test.json: expected an object with an "objects" array)"},
        {"non-object entry", R"({"objects": [{"name": "A"}, 7]})", "test.json: objects[1]: expected an object entry"},
        {"missing name", R"({"objects": [{"name": "A", "children": [{"tag": "T"}]}]})",
         R"(test.json: A/children[0]: missing "name")"},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": "red"}]})",
         "test.json: A: unknown key 'colour' in an object entry"},
        {"unknown transform key", R"({"objects": [{"name": "A", "transform": {"skew": [0, 0, 0]}}]})",
         "test.json: A: transform: unknown key 'skew'"},
        {"bad rotation", R"({"objects": [{"name": "A", "transform": {"rotation": [0, "x", 0]}}]})",
         "test.json: A: transform.rotation: element 1: expected a number"},
        {"layer too high", R"({"objects": [{"name": "A", "layer": 32}]})", "test.json: A: layer: 32 is outside 0-31"},
        {"layer negative", R"({"objects": [{"name": "A", "layer": -1}]})", "test.json: A: layer: -1 is outside 0-31"},
        {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Missing"}]}]})",
         "test.json: A: unknown component type 'Missing'"},
        {"unknown component key",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "enable": false}]}]})",
         "test.json: A: TestComponent: unknown key 'enable' in a component entry"},
        {"enabled not a bool",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "enabled": 1}]}]})",
         "test.json: A: TestComponent.enabled: expected a bool"},
        {"unknown field in a child",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
             {"type": "TestComponent", "fields": {"Cuont": 1}}]}]}]})",
         "test.json: A/B: TestComponent.Cuont: unknown field"},
        {"run-time state in scene data",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"Hits": 3}}]}]})",
         "test.json: A: TestComponent.Hits: run-time state, which scene data cannot set"},
        {"integer above 64 bits signed",
         R"({"objects": [{"name": "A", "components": [
             {"type": "TestComponent", "fields": {"Count": 18446744073709551615}}]}]})",
         "test.json: A: TestComponent.Count: integer out of the 32-bit range"},
        {"integer above 32 bits",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"Count": 2147483648}}]}]})",
         "test.json: A: TestComponent.Count: integer out of the 32-bit range"},
        {"enum value above 64 bits signed",
         R"({"objects": [{"name": "A", "components": [
             {"type": "TestComponent", "fields": {"Mood": 18446744073709551615}}]}]})",
         "test.json: A: TestComponent.Mood: 18446744073709551615 is not a value of TestMood"},
        {"wrong value type",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"Count": "seven"}}]}]})",
         "test.json: A: TestComponent.Count: expected an integer"},
        {"unknown enum name",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"Mood": "Sleepy"}}]}]})",
         "test.json: A: TestComponent.Mood: 'Sleepy' is not a TestMood"},
        {"wrong list element",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"Steps": [1, 2.5]}}]}]})",
         "test.json: A: TestComponent.Steps: element 1: expected an integer"},
        {"dangling object reference",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"Target": "@A/Nope"}}]}]})",
         "test.json: A: TestComponent.Target: '@A/Nope' names no object"},
        {"object field naming a component",
         R"({"objects": [{"name": "A", "components": [
             {"type": "TestComponent", "fields": {"Target": "@A#TestComponent"}}]}]})",
         "test.json: A: TestComponent.Target: '@A#TestComponent' names a component, not an object"},
        {"no component of the field's type",
         R"({"objects": [{"name": "A", "components": [{"type": "TestComponent", "fields": {"Other": "@A"}}]}]})",
         "test.json: A: TestComponent.Other: '@A' has no component of the field's type"},
        {"named component missing",
         R"({"objects": [{"name": "A", "components": [
             {"type": "TestComponent", "fields": {"Other": "@A#OtherTestComponent"}}]}]})",
         "test.json: A: TestComponent.Other: '@A' has no OtherTestComponent component"},
        {"named component of another type",
         R"({"objects": [{"name": "A", "components": [
             {"type": "TestComponent", "fields": {"Other": "@A#TestComponent"}}]}]})",
         "test.json: A: TestComponent.Other: '@A#TestComponent' is not a component of the field's type"},
        {"missing template",
         R"({"objects": [{"name": "A", "components": [
             {"type": "TestComponent", "fields": {"Target": "NOPE/Missing"}}]}]})",
         "test.json: A: TestComponent.Target: template 'NOPE/Missing' is missing or broken"},
        {"failed check",
         R"({"objects": [{"name": "A", "components": [
             {"type": "TestComponent", "fields": {"Steps": [1, 2], "Weights": [1]}}]}]})",
         "test.json: A: TestComponent: Steps and Weights differ in length (2 and 1)"},
    };
    for (const BadScene& bad : cases) {
        SCOPED_TRACE(bad.what);
        const SceneBuild built = build(bad.json);
        // A failed build hands back no scene at all, so a caller cannot go on with one that is
        // half built.
        EXPECT_FALSE(built.scene);
        EXPECT_THAT(built.error, ::testing::StartsWith(bad.message));
        EXPECT_EQ(built.error.find('\n'), std::string::npos) << "one message, one line";
    }
}

TEST_F(SceneLoaderTest, CheckFileReportsEveryFaultOfTheFile) {
    // Five faults spread over four objects, two of them in one component, show that checking goes
    // on after a fault. F refers to A, which exists although its component is broken, so F must
    // not add a fault that merely follows from A's.
    const auto file = content.write("scenes/Broken.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}]},
        {"name": "B", "children": [{"name": "C", "components": [
            {"type": "TestComponent", "fields": {"Count": 1.5, "Label": 3}}]}]},
        {"name": "D", "components": [{"type": "TestComponent", "fields": {"Target": "@Nowhere"}}]},
        {"name": "E", "layer": 40},
        {"name": "F", "components": [{"type": "TestComponent", "fields": {"Target": "@A"}}]}]})");
    const std::string f = file.string();
    // Compared without regard to order, so faults found while resolving references may come before
    // or after those found while reading values.
    EXPECT_THAT(loader.checkFile(file),
                UnorderedElementsAre(f + ": A: unknown component type 'Nope'",
                                     f + ": B/C: TestComponent.Count: expected an integer",
                                     f + ": B/C: TestComponent.Label: expected a string",
                                     f + ": D: TestComponent.Target: '@Nowhere' names no object",
                                     f + ": E: layer: 40 is outside 0-31"));

    const auto good = content.write("scenes/Good.json", R"({"objects": [{"name": "A"}]})");
    EXPECT_TRUE(loader.checkFile(good).empty());

    // The comma after "A" is byte 26 when counted from 1, and the brace that may not follow it is
    // byte 27, which is where the message must point.
    const auto malformed = content.write("scenes/Malformed.json", "{\"objects\": [{\"name\": \"A\",}]}");
    const auto faults = loader.checkFile(malformed);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_THAT(faults.front(), ::testing::StartsWith(malformed.string() + ": malformed JSON at byte 27"));
}

TEST_F(SceneLoaderTest, CheckFileReadsTemplatesWithTheirRootAsTheFirstPathSegment) {
    // The root's own name starts each path, just as in a scene, so "@Van_01/Cab" finds an object.
    // Target fails because there is no Seat, and Other fails because Cab exists but holds no
    // OtherTestComponent.
    const auto file = content.write("templates/CARS/Van_01.json", R"({"object": {"name": "Van_01",
        "children": [{"name": "Cab", "components": [
            {"type": "TestComponent", "fields": {"Target": "@Van_01/Seat", "Other": "@Van_01/Cab"}}]}]}})");
    const std::string f = file.string();
    EXPECT_THAT(loader.checkFile(file),
                UnorderedElementsAre(f + ": Van_01/Cab: TestComponent.Target: '@Van_01/Seat' names no object",
                                     f + ": Van_01/Cab: TestComponent.Other: '@Van_01/Cab' has no component of "
                                         "the field's type"));
}

TEST_F(SceneLoaderTest, LoadSceneReadsTheContentFolder) {
    // The scene is asked for by bare name: "Menu" leads to scenes/Menu.json in the content folder,
    // and the same name is given to the scene.
    content.write("scenes/Menu.json", R"({"objects": [{"name": "Canvas"}]})");
    const SceneBuild menu = loader.loadScene("Menu");
    ASSERT_TRUE(menu) << menu.error;
    EXPECT_EQ(menu.scene->name(), "Menu");
    EXPECT_NE(menu.scene->find("Canvas"), nullptr);

    const SceneBuild missing = loader.loadScene("Nowhere");
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.error, HasSubstr("Nowhere.json: no such file"));
}

TEST_F(SceneLoaderTest, TemplatesLoadOnceByResourcePath) {
    // Both fields name the same template path. Target takes its root object, while Other takes the
    // component of its own type on that root.
    content.write("templates/CARS/Van_01.json", R"({"object": {"name": "Van_01",
        "components": [{"type": "OtherTestComponent", "fields": {"Value": 4}}], "children": [{"name": "Cab"}]}})");
    auto scene = buildOrFail(R"({"objects": [{"name": "Spawner", "components": [
        {"type": "TestComponent", "fields": {"Target": "CARS/Van_01", "Other": "CARS/Van_01"}}]}]})");
    ASSERT_TRUE(scene);

    // The build above has already loaded this template to fill the fields, so this call and the
    // next must return that same object rather than read the file again.
    SceneObject* van = resources.load("CARS/Van_01");
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(resources.load("CARS/Van_01"), van) << "loaded once, then cached";
    EXPECT_EQ(resources.pathOf(*van), "CARS/Van_01");
    EXPECT_EQ(resources.pathOf(*van->child(0)), "") << "only the root is the template";
    EXPECT_EQ(resources.pathOf(*scene->find("Spawner")), "");
    // The template's own objects live in a scene that is not running, which is why nothing in them
    // wakes.
    EXPECT_FALSE(van->scene().live());

    const TestComponent& spawner = testComponentOf(scene->find("Spawner"));
    EXPECT_EQ(spawner.Target.get(), van);
    EXPECT_EQ(spawner.Other.get(), van->getComponent<OtherTestComponent>()) << "a component of a template";
}

TEST_F(SceneLoaderTest, MissingBrokenAndCircularTemplatesGiveNullAndAnError) {
    content.write("templates/Broken.json", R"({"object": {"name": "Broken", "layer": 99}})");
    // Ping needs Pong loaded for its field and Pong needs Ping, so following the names without a
    // guard would never end.
    content.write("templates/Ping.json", R"({"object": {"name": "Ping", "components": [
        {"type": "TestComponent", "fields": {"Target": "Pong"}}]}})");
    content.write("templates/Pong.json", R"({"object": {"name": "Pong", "components": [
        {"type": "TestComponent", "fields": {"Target": "Ping"}}]}})");
    const LoggedErrors errors;

    EXPECT_EQ(resources.load("Nowhere"), nullptr);
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(errors.lines.empty());
    EXPECT_THAT(errors.lines.back(), HasSubstr("Nowhere.json: no such file"));

    EXPECT_EQ(resources.load("Broken"), nullptr);
    EXPECT_THAT(errors.lines.back(), HasSubstr("Broken.json: Broken: layer: 99 is outside 0-31"));

    // One broken link fails the whole chain: Pong cannot load because it leads back to Ping, and
    // Ping then has no target for its field.
    EXPECT_EQ(resources.load("Ping"), nullptr) << "templates naming each other fail instead of looping";
    EXPECT_EQ(resources.load("Pong"), nullptr);
}

TEST_F(SceneLoaderTest, DescribeWritesReferencesRelativeToTheTree) {
    content.write("templates/CARS/Van_01.json", R"({"object": {"name": "Van_01"}})");
    // Cab holds three components so that one description covers the three kinds of target: inside
    // the tree being described, elsewhere in the scene, and in a template.
    auto scene = buildOrFail(R"({"objects": [
        {"name": "Outside", "components": [{"type": "OtherTestComponent"}]},
        {"name": "Root", "components": [{"type": "OtherTestComponent"}], "children": [
            {"name": "Cab", "components": [
                {"type": "TestComponent", "fields": {"Target": "@Root/Cab/Seat", "Other": "@Root"}},
                {"type": "TestComponent", "fields": {"Target": "@Outside", "Other": "@Outside"}},
                {"type": "TestComponent", "fields": {"Target": "CARS/Van_01"}}],
             "children": [{"name": "Seat"}]}]}]})");
    ASSERT_TRUE(scene);

    const Json root = loader.describeObject(*scene->find("Root"));
    const Json& cab = root.at("children").at(0).at("components");
    EXPECT_EQ(cab.at(0).at("fields").at("Target"), "@Root/Cab/Seat");
    // The file said "@Root", but the description adds the component's type, so reading it back
    // does not depend on which type the field has.
    EXPECT_EQ(cab.at(0).at("fields").at("Other"), "@Root#OtherTestComponent");
    EXPECT_EQ(cab.at(1).at("fields").at("Target"), "@Outside");
    EXPECT_EQ(cab.at(2).at("fields").at("Target"), "CARS/Van_01");
    // The third component gave no Other, and an empty reference is written as null rather than
    // left out.
    EXPECT_EQ(cab.at(2).at("fields").at("Other"), nullptr);

    // Describes the same component again with Cab as the root. The Seat is now "@Cab/Seat", where
    // the description from Root gave "@Root/Cab/Seat", because paths inside the tree start at
    // whichever object is described.
    const Json subtree = loader.describeObject(*scene->find("Root/Cab"));
    EXPECT_EQ(subtree.at("components").at(0).at("fields").at("Target"), "@Cab/Seat") << "the tree's root comes first";
    EXPECT_EQ(subtree.at("components").at(0).at("fields").at("Other"), "@Root#OtherTestComponent")
        << "outside the tree: the scene path";
}

TEST_F(SceneLoaderTest, FailedBuildObjectLeavesTheSceneAsItWas) {
    auto scene = buildOrFail(R"({"objects": [{"name": "Parent"}]})");
    ASSERT_TRUE(scene);
    std::string error;
    // The entry is sound except for a reference deep inside it, so the fault concerns its links
    // and not its objects or their fields.
    const Json bad = Json::parse(R"({"name": "Copy", "children": [{"name": "Leaf", "components": [
        {"type": "TestComponent", "fields": {"Target": "@Copy/Nope"}}]}]})");
    EXPECT_EQ(loader.buildObject(bad, *scene, scene->find("Parent"), "copy.json", error), nullptr);
    // The path starts at the entry's own root, Copy, although the entry was to go under Parent;
    // references inside the entry are written the same way.
    EXPECT_EQ(error, "copy.json: Copy/Leaf: TestComponent.Target: '@Copy/Nope' names no object");
    // Neither Copy nor Leaf may remain, and Parent must have no child left over from the attempt.
    EXPECT_EQ(scene->objectCount(), 1u);
    EXPECT_EQ(scene->find("Parent")->childCount(), 0u);
}

TEST_F(SceneLoaderTest, TemplateEntriesThatCannotBeBuiltAreFaultsNamingTheEntry) {
    content.write("templates/CARS/Van_01.json", R"({"object": {"name": "Van_01"}})");
    const LoggedErrors errors; // a missing template is logged by the resources as well
    // Entry is spliced into a one-object scene and fault is the whole message. The rows fail in
    // different places: finding the template, reading the entry's own keys, and applying its
    // components and properties to the copy.
    const struct {
        const char* entry;
        const char* fault;
    } cases[] = {
        {R"({"name": "Van", "template": "CARS/Nope"})", "test.json: Van: template: 'CARS/Nope' is missing or broken"},
        {R"({"name": "Van", "template": 7})", "test.json: Van: template: expected a string"},
        {R"({"name": "Van", "template": "CARS/Van_01", "components": 5})", "test.json: Van: components: expected an array"},
        {R"({"name": "Van", "template": "CARS/Van_01", "components": [{"type": "Nope"}]})",
         "test.json: Van: unknown component type 'Nope'"},
        {R"({"name": "Van", "template": "CARS/Van_01", "components": [{"type": "TestComponent", "fields": {"Count": "x"}}]})",
         "test.json: Van: TestComponent.Count: expected an integer"},
        {R"({"name": "Van", "template": "CARS/Van_01", "layer": 40})", "test.json: Van: layer: 40 is outside 0-31"},
    };
    for (const auto& c : cases) {
        // Doubled braces are how fmt writes a literal brace, so only the middle pair is replaced
        // by the entry.
        const SceneBuild built = build(fmt::format(R"({{"objects": [{}]}})", c.entry));
        EXPECT_FALSE(built) << c.entry;
        EXPECT_EQ(built.error, c.fault);
    }
}

TEST_F(SceneLoaderTest, TemplatePathsLeavingTheContentFolderAreFaultsAndNothingThereIsRead) {
    // A sound template beside the content folder, where the paths below lead.
    const auto beside = content.path().parent_path() / (content.path().filename().string() + "-beside");
    std::filesystem::create_directories(beside);
    // This template would load if the path were followed, so a failure below can only come from
    // the path being refused.
    std::ofstream(beside / "Van.json") << R"({"object": {"name": "Van"}})";
    const std::string absolute = (beside / "Van").string();
    // Template paths start in the templates folder: the first ".." leads to the content folder,
    // the second to its parent, and the rest goes down into the folder beside it.
    const std::string climbing = "../../" + beside.filename().string() + "/Van";
    const LoggedErrors errors;
    // Covers both ways a scene can name a template, as an entry's "template" and as the value of a
    // reference field, with absolute and climbing paths. The last row adds "#OtherTestComponent",
    // which the fault leaves out because it is not part of the path.
    const struct {
        std::string entry;
        std::string fault;
    } cases[] = {
        {R"({"name": "A", "template": ")" + absolute + "\"}",
         "test.json: A: template: '" + absolute + "' is not a path inside the content folder: it is absolute"},
        {R"({"name": "A", "template": ")" + climbing + "\"}",
         "test.json: A: template: '" + climbing + "' is not a path inside the content folder: '..' climbs out of the folder"},
        {R"({"name": "A", "components": [{"type": "TestComponent", "fields": {"Target": ")" + climbing + "\"}}]}",
         "test.json: A: TestComponent.Target: template '" + climbing +
             "' is not a path inside the content folder: '..' climbs out of the folder"},
        {R"({"name": "A", "components": [{"type": "TestComponent", "fields": {"Other": ")" + absolute + "#OtherTestComponent\"}}]}",
         "test.json: A: TestComponent.Other: template '" + absolute + "' is not a path inside the content folder: it is absolute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const SceneBuild built = build(fmt::format(R"({{"objects": [{}]}})", c.entry));
        EXPECT_FALSE(built);
        EXPECT_EQ(built.error, c.fault);
    }
    EXPECT_THAT(errors.lines, ::testing::IsEmpty()) << "the fault alone tells it: no template load was tried";
    // Removed by hand, because ContentDir deletes just its own folder.
    std::filesystem::remove_all(beside);
}

// An object entry with children nested depth levels deep, every object named "N".
std::string nestedEntry(int depth) {
    std::string entry;
    // Starts at 1 because the innermost object is written separately. A depth of 3 gives two
    // openings, the plain object and two closings; a depth of 1 gives the plain object alone.
    for (int level = 1; level < depth; ++level) entry += R"({"name": "N", "children": [)";
    entry += R"({"name": "N"})";
    for (int level = 1; level < depth; ++level) entry += "]}";
    return entry;
}

// Gives the path of the innermost object that nestedEntry builds, so a depth of 3 is "N/N/N".
std::string pathOfDepth(int depth) {
    std::string path = "N";
    for (int level = 1; level < depth; ++level) path += "/N";
    return path;
}

TEST_F(SceneLoaderTest, ObjectsNestUpToTheDepthLimitAndADeeperFileIsOneFaultNotAStackOverflow) {
    // Exactly at the limit the file must still load, down to its last object.
    const auto scene = buildOrFail(R"({"objects": [)" + nestedEntry(SceneLoader::kMaxDepth) + "]}");
    ASSERT_TRUE(scene);
    EXPECT_NE(scene->find(pathOfDepth(SceneLoader::kMaxDepth)), nullptr);

    // The fault names the deepest object still allowed, since its children are what go too far.
    // That makes the message the same for a file one level too deep and for one with 20000 levels.
    const std::string tooDeep = fmt::format("test.json: {}: children: objects nest more than {} deep",
                                            pathOfDepth(SceneLoader::kMaxDepth), SceneLoader::kMaxDepth);
    // The first depth pins the limit to the exact level; the second is deep enough that walking it
    // without a limit could exhaust the stack.
    for (const int depth : {SceneLoader::kMaxDepth + 1, 20000}) {
        SCOPED_TRACE(depth);
        const SceneBuild built = build(R"({"objects": [)" + nestedEntry(depth) + "]}");
        EXPECT_FALSE(built);
        EXPECT_EQ(built.error, tooDeep);
    }
    // The checker's way through a file: one fault, the siblings after it still checked.
    const auto file = content.write("scenes/Deep.json", R"({"objects": [)" + nestedEntry(20000) +
                                                            R"(, {"name": "After", "layer": 40}]})");
    // The whole over-deep branch counts as one fault and not one for each level below the limit,
    // and the bad layer of its sibling is still found.
    EXPECT_THAT(loader.checkFile(file),
                ::testing::ElementsAre(HasSubstr("children: objects nest more than 128 deep"),
                                       file.string() + ": After: layer: 40 is outside 0-31"));
}

TEST_F(SceneLoaderTest, TemplatesNamingEachOtherInALongChainStopAtTheNestingLimit) {
    // T<i> names T<i + 1>; the last names none.
    const auto writeChain = [&](int length) {
        // A chain of 3 writes T0 naming Chain3/T1, T1 naming Chain3/T2, and T2 holding null. The
        // length is part of the folder name, so the two chains share no template and the longer
        // one cannot profit from what the shorter one has loaded.
        for (int i = 0; i < length; ++i) {
            // The quotes belong to the value: a path has to land in the JSON as a string, while
            // null has to stand bare.
            const std::string target = i + 1 < length ? fmt::format(R"("Chain{}/T{}")", length, i + 1) : "null";
            content.write(fmt::format("templates/Chain{}/T{}.json", length, i),
                          fmt::format(R"({{"object": {{"name": "T{}", "components": [
                              {{"type": "TestComponent", "fields": {{"Target": {}}}}}]}}}})", i, target));
        }
    };
    writeChain(Resources::kMaxNesting);
    writeChain(Resources::kMaxNesting + 1);
    // Loading T0 pulls in each later template while the earlier ones are still being loaded, so a
    // chain of exactly the limit must still succeed.
    EXPECT_NE(resources.load(fmt::format("Chain{}/T0", Resources::kMaxNesting)), nullptr);
    const LoggedErrors errors;
    EXPECT_EQ(resources.load(fmt::format("Chain{}/T0", Resources::kMaxNesting + 1)), nullptr);
    // Looks for the message among the logged lines instead of expecting it alone, so other errors
    // logged for the same failure do not matter.
    EXPECT_THAT(errors.lines, ::testing::Contains(HasSubstr(fmt::format(
                                  "templates name each other more than {} deep", Resources::kMaxNesting))));
}

// Copies in a live scene, with a running engine.
class SceneCopyTest : public ::testing::Test {
protected:
    SceneCopyTest() {
        // Written after the world has started, which works because a template file is read when it
        // is first asked for. The van holds references from root to child, from child to root and
        // within the root, so a copy has links in each direction to get right.
        content.write("templates/CARS/Van_01.json", R"({"object": {"name": "Van_01",
            "components": [{"type": "OtherTestComponent", "fields": {"Value": 4}},
                           {"type": "TestComponent", "fields": {"Count": 3, "Target": "@Van_01/Cab/Seat",
                                                                "Other": "@Van_01", "Steps": [1], "Weights": [2]}}],
            "children": [{"name": "Cab", "components": [{"type": "TestComponent", "fields": {"Target": "@Van_01"}}],
                          "children": [{"name": "Seat"}]}]}})");
        // Inactive at its root, for testing copies that must not wake at once.
        content.write("templates/CARS/Parked.json", R"({"object": {"name": "Parked", "active": false,
            "components": [{"type": "TestComponent", "fields": {"Count": 9}}]}})");
    }

    Resources& resources() { return world.engine().resources(); }
    // Throws when the template does not load, so tests can take a reference and a broken fixture
    // shows up here rather than as a null pointer later.
    SceneObject& van() {
        SceneObject* loaded = resources().load("CARS/Van_01");
        if (!loaded) throw std::runtime_error("template CARS/Van_01 does not load");
        return *loaded;
    }

    ContentDir content;
    // Needs the content folder to exist already, so it is declared after it. The registering
    // function is passed in the options because the engine has a registry of its own, separate
    // from the one in SceneLoaderTest.
    TestWorld world{TestWorld::Options{content.path(), 1.0f / 60.0f, 0.02f, 1, registerTestTypes}};
    Scene& scene = world.emptyScene();
};

TEST_F(SceneCopyTest, CopyStartsWithoutTheOriginalsRunTimeState) {
    SceneObject& original = van();
    // Set on the template itself, so the copy would show 7 if run-time members were carried along
    // with the described fields.
    testComponentOf(&original).Hits = 7;
    SceneObject* copy = resources().instantiate(original, scene);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(testComponentOf(copy).Hits, 0);
}

TEST_F(SceneCopyTest, CopyHasItsOwnObjectsAndReferencesIntoItself) {
    SceneObject& original = van();
    SceneObject* copy = resources().instantiate(original, scene);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Van_01 (Clone)");
    EXPECT_EQ(&copy->scene(), &scene);
    EXPECT_EQ(resources().pathOf(*copy), "") << "a copy is no template";

    TestComponent& rootPart = testComponentOf(copy);
    // The path is relative to the copy, so its root's name is not part of it.
    TestComponent& cabPart = testComponentOf(copy->find("Cab"));
    EXPECT_EQ(rootPart.Target.get(), copy->find("Cab/Seat"));
    EXPECT_EQ(rootPart.Other.get(), copy->getComponent<OtherTestComponent>());
    EXPECT_EQ(cabPart.Target.get(), copy) << "a reference to the root lands on the copy's root";

    // Changes a number, a list and another component through the copy, then checks that the
    // template kept its values. A list shared between the two, or a reference still leading to the
    // template, would show up here.
    rootPart.Count = 100;
    rootPart.Steps.push_back(5);
    rootPart.Other->Value = 40;
    const TestComponent& templatePart = testComponentOf(&original);
    EXPECT_EQ(templatePart.Count, 3);
    EXPECT_EQ(templatePart.Steps, (std::vector<int32_t>{1}));
    EXPECT_EQ(original.getComponent<OtherTestComponent>()->Value, 4);
    EXPECT_EQ(templatePart.Target.get(), original.find("Cab/Seat"));
    EXPECT_FALSE(templatePart.seenAtAwake.ran) << "templates never wake";
}

TEST_F(SceneCopyTest, CopyWakesWithEveryFieldSetBeforeTheCallReturns) {
    SceneObject* copy = resources().instantiate(van(), scene);
    ASSERT_NE(copy, nullptr);
    // Read straight after instantiate with no step of the world in between, so waking has to take
    // place inside that call.
    const TestComponent& rootPart = testComponentOf(copy);
    EXPECT_TRUE(rootPart.isActiveAndEnabled());
    EXPECT_TRUE(rootPart.seenAtAwake.ran);
    EXPECT_EQ(rootPart.seenAtAwake.count, 3);
    EXPECT_EQ(rootPart.seenAtAwake.targetName, "Seat");
    EXPECT_EQ(rootPart.seenAtAwake.objectName, "Van_01 (Clone)");
    EXPECT_EQ(testComponentOf(copy->find("Cab")).seenAtAwake.targetName, "Van_01 (Clone)")
        << "renamed before anything in it wakes";
}

TEST_F(SceneCopyTest, BuildObjectIntoALiveSceneWakesOnlyOnceEveryFieldIsSet) {
    const Json entry = Json::parse(R"({"name": "Truck", "components": [
        {"type": "TestComponent", "fields": {"Count": 5, "Target": "@Truck/Trailer"}}],
        "children": [{"name": "Trailer"}]})");
    std::string error;
    // The null parent makes the truck a root of the scene. Target names a child that comes later
    // in the entry, so it can be set only when the whole tree has been built, and waking has to
    // wait for that.
    SceneObject* truck = world.engine().loader().buildObject(entry, scene, nullptr, "truck.json", error);
    ASSERT_NE(truck, nullptr) << error;
    EXPECT_TRUE(truck->activeSelf());
    const TestComponent& part = testComponentOf(truck);
    EXPECT_TRUE(part.seenAtAwake.ran);
    EXPECT_EQ(part.seenAtAwake.count, 5);
    EXPECT_EQ(part.seenAtAwake.targetName, "Trailer");
}

// A scene places copies of templates by naming them; the copy takes the entry's name and pose.
TEST_F(SceneCopyTest, SceneEntryNamingATemplatePlacesACopyThatWakesWithTheScene) {
    // Watcher points at a Seat that appears nowhere in this text, since it comes from the
    // template. The copy therefore has to be in place before the scene's references are resolved,
    // and its parts are found under the name the entry gives.
    Scene& live = world.sceneFromJson(R"({"objects": [
        {"name": "Watcher", "components": [{"type": "TestComponent", "fields": {"Target": "@Van_01/Cab/Seat"}}]},
        {"name": "Van_01", "template": "CARS/Van_01", "layer": 8,
         "transform": {"position": [4, 1, -2], "rotation": [0, 90, 0]}},
        {"name": "Spare", "template": "CARS/Parked"},
        {"name": "Lot", "children": [{"name": "Moved", "template": "CARS/Parked", "active": true}]}]})",
                                      "Live");
    SceneObject* van = live.find("Van_01");
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(van->layer(), 8);
    EXPECT_EQ(van->find("Cab")->layer(), 0) << "only the root takes the entry's properties";
    const TestComponent& rootPart = testComponentOf(van);
    EXPECT_EQ(rootPart.Target.get(), van->find("Cab/Seat")) << "references inside point into the copy";
    EXPECT_EQ(testComponentOf(live.find("Watcher")).Target.get(), van->find("Cab/Seat"))
        << "the scene points at the copy's parts by the entry's name";
    EXPECT_TRUE(rootPart.seenAtAwake.ran);
    EXPECT_EQ(rootPart.seenAtAwake.count, 3);
    EXPECT_EQ(rootPart.seenAtAwake.objectName, "Van_01");
    // The position was already the entry's when awake ran, so a component may rely on it there.
    EXPECT_EQ(rootPart.seenAtAwake.position, glm::vec3(4, 1, -2));
    EXPECT_EQ(&van->scene(), &live);
    EXPECT_FALSE(testComponentOf(resources().load("CARS/Van_01")).seenAtAwake.ran) << "the template never wakes";

    EXPECT_FALSE(live.find("Spare")->activeSelf()) << "the template's own flag, unless the entry gives one";
    EXPECT_FALSE(testComponentOf(live.find("Spare")).seenAtAwake.ran);
    // Spare and Moved use the same inactive template; the entry's "active": true is what makes the
    // second one wake.
    EXPECT_TRUE(testComponentOf(live.find("Lot/Moved")).seenAtAwake.ran);
}

// A placed copy takes the entry's own settings over the template's: fields of components it
// has, components and children it lacks, and the same again on its named parts, at any depth.
TEST_F(SceneCopyTest, TemplateEntryOverridesFieldsAndAddsPartsOnlyWhereItSays) {
    // Components are matched by type and children by name: a match is changed in place and
    // anything else is added. Parts also names @Van_01/Roof, a child that exists only because this
    // entry adds it, so additions must come before references are resolved.
    Scene& live = world.sceneFromJson(R"({"objects": [
        {"name": "Marker"},
        {"name": "Van_01", "template": "CARS/Van_01",
         "components": [{"type": "TestComponent", "fields": {"Count": 8, "Target": "@Marker"}},
                        {"type": "LinksComponent", "fields": {"Parts": ["@Van_01/Cab/Seat", "@Van_01/Roof"]}}],
         "children": [{"name": "Cab", "tag": "Driver", "transform": {"position": [0, 2, 0]},
                       "components": [{"type": "OtherTestComponent", "fields": {"Value": 6}}],
                       "children": [{"name": "Seat", "active": false}]},
                      {"name": "Roof", "components": [{"type": "TestComponent", "fields": {"Count": 1}}]},
                      {"name": "Cab", "template": "CARS/Parked"}]},
        {"name": "Plain", "template": "CARS/Van_01"}]})",
                                      "Live");
    SceneObject* van = live.find("Van_01");
    ASSERT_NE(van, nullptr);
    const TestComponent& root = testComponentOf(van);
    EXPECT_EQ(root.Count, 8) << "a named field replaces the template's";
    EXPECT_EQ(root.Target.get(), live.find("Marker")) << "and may point anywhere in the scene";
    EXPECT_EQ(root.Steps, (std::vector<int32_t>{1})) << "fields it does not name stay the template's";
    EXPECT_EQ(root.Other.get(), van->getComponent<OtherTestComponent>()) << "references into the copy stay in it";
    EXPECT_EQ(van->getComponent<OtherTestComponent>()->Value, 4);
    EXPECT_EQ(root.seenAtAwake.count, 8) << "overrides land before the copy wakes";
    const auto* links = van->getComponent<LinksComponent>();
    ASSERT_NE(links, nullptr) << "a type the root lacks is added";
    ASSERT_EQ(links->Parts.size(), 2u);
    EXPECT_EQ(links->Parts[0].get(), van->find("Cab/Seat"));
    EXPECT_EQ(links->Parts[1].get(), van->find("Roof"));

    SceneObject* cab = van->find("Cab");
    EXPECT_EQ(cab->tag(), "Driver");
    EXPECT_EQ(cab->transform().localPosition(), glm::vec3(0, 2, 0));
    EXPECT_EQ(testComponentOf(cab).Target.get(), van) << "the part keeps what the entry does not name";
    ASSERT_NE(cab->getComponent<OtherTestComponent>(), nullptr);
    EXPECT_EQ(cab->getComponent<OtherTestComponent>()->Value, 6);
    EXPECT_FALSE(van->find("Cab/Seat")->activeSelf()) << "merged at depth";
    // Cab came with a Seat and the entry names a Seat too, so one child shows that the two were
    // taken as the same object.
    EXPECT_EQ(cab->childCount(), 1u) << "merging adds no second Seat";
    EXPECT_EQ(testComponentOf(van->find("Roof")).Count, 1) << "a new name is a new child";
    // The three are the template's Cab, the new Roof and a second Cab made from CARS/Parked. The
    // last one's Count of 9 comes from that template, and find still reaches the first Cab.
    ASSERT_EQ(van->childCount(), 3u) << "a child placing a template is added even under a taken name";
    EXPECT_EQ(testComponentOf(van->child(2)).Count, 9);

    // Built from the same template after the overridden copy, so an override written into the
    // shared template would show in it.
    const SceneObject* plain = live.find("Plain");
    EXPECT_EQ(testComponentOf(plain).Count, 3) << "another copy of the same template is untouched";
    EXPECT_EQ(plain->getComponent<LinksComponent>(), nullptr);
    EXPECT_EQ(plain->find("Cab")->tag(), "Untagged");
    EXPECT_EQ(testComponentOf(resources().load("CARS/Van_01")).Count, 3) << "so is the template";
}

TEST_F(SceneCopyTest, BuildObjectOfATemplateEntryWakesTheCopyWhereTheEntryPlacesIt) {
    std::string error;
    // Takes the same path as a template entry in a scene file, but into a scene that is already
    // running, where the copy wakes within this call.
    SceneObject* truck = world.engine().loader().buildObject(
        Json::parse(R"({"name": "Truck", "template": "CARS/Van_01", "transform": {"position": [0, 2, 0]}})"), scene,
        nullptr, "truck.json", error);
    ASSERT_NE(truck, nullptr) << error;
    EXPECT_EQ(truck->name(), "Truck");
    EXPECT_TRUE(testComponentOf(truck).seenAtAwake.ran);
    EXPECT_EQ(testComponentOf(truck).seenAtAwake.position, glm::vec3(0, 2, 0)) << "placed before it woke";
}

TEST_F(SceneCopyTest, CopyAtAPoseUnderAParentWakesThere) {
    SceneObject& parent = scene.createObject("Parking");
    // Moves the parent off the origin so that world and local positions differ. The pose passed
    // below is in world space: for the copy to stand at (10, 0, 5), its local position has to be
    // (9, 0, 5).
    parent.transform().position({1.0f, 0.0f, 0.0f});
    const glm::vec3 where{10.0f, 0.0f, 5.0f};
    SceneObject* copy = resources().instantiate(van(), scene, where, Transform::fromEuler({0, 90, 0}), &parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &parent);
    EXPECT_EQ(copy->transform().position(), where);
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90.0f, 1e-3f);
    // Seen from awake, so the parent and the pose must both be in place before the copy wakes.
    EXPECT_EQ(testComponentOf(copy).seenAtAwake.position, where);
}

TEST_F(SceneCopyTest, InactiveTemplateGivesAnInactiveCopyThatWakesWhenSwitchedOn) {
    SceneObject* parked = resources().load("CARS/Parked");
    ASSERT_NE(parked, nullptr);
    SceneObject* copy = resources().instantiate(*parked, scene);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(testComponentOf(copy).seenAtAwake.ran);
    copy->setActive(true);
    // Waking was only put off: switching the copy on runs awake within the call, with the
    // template's Count of 9 already set.
    EXPECT_TRUE(testComponentOf(copy).seenAtAwake.ran);
    EXPECT_EQ(testComponentOf(copy).seenAtAwake.count, 9);
}

TEST_F(SceneCopyTest, CopyOfASceneObjectKeepsReferencesOutsideIt) {
    Scene& live = world.sceneFromJson(R"({"objects": [
        {"name": "Outside"},
        {"name": "Thing", "components": [{"type": "OtherTestComponent"},
            {"type": "TestComponent", "fields": {"Target": "@Outside", "Other": "@Thing"}}]}]})",
                                      "Live");
    // Copies an ordinary scene object instead of a template. The reference to Outside has no
    // counterpart in the copy and stays as it is, while the one to Thing itself must move to the
    // copy.
    SceneObject* copy = resources().instantiate(*live.find("Thing"), live);
    ASSERT_NE(copy, nullptr);
    const TestComponent& part = testComponentOf(copy);
    EXPECT_EQ(part.Target.get(), live.find("Outside"));
    EXPECT_EQ(part.Other.get(), copy->getComponent<OtherTestComponent>());
}

TEST_F(SceneCopyTest, CopyThatFailsItsChecksLeavesNothingBehind) {
    SceneObject& original = scene.createObject("Odd");
    // Assigned in code, where no check runs, so the original can exist with 2 Steps and no
    // Weights. The copy goes through the check and is refused.
    original.addComponent<TestComponent>().Steps = {1, 2};
    const std::size_t before = scene.objectCount();
    const LoggedErrors errors;

    EXPECT_EQ(resources().instantiate(original, scene), nullptr);
    // The count includes the original, so an equal number means that nothing of the failed copy
    // stayed in the scene.
    EXPECT_EQ(scene.objectCount(), before);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_THAT(errors.lines.front(), HasSubstr("Odd: TestComponent: Steps and Weights differ in length (2 and 0)"));
}

TEST_F(SceneCopyTest, ReferencesIntoTheTreeFollowTheCopyAndAllOthersStay) {
    Scene& elsewhere = world.sceneFromJson(R"({"objects": [{"name": "Far"}]})", "Elsewhere");
    Scene& live = world.sceneFromJson(R"({"objects": [
        {"name": "Outside", "components": [{"type": "OtherTestComponent"}]},
        {"name": "Gone"},
        {"name": "Rig", "components": [
            {"type": "TestComponent", "fields": {"Target": "@Rig/Arm/Hand", "Other": "@Rig/Arm"}},
            {"type": "LinksComponent", "fields": {"Parts": ["@Rig", "@Rig/Arm", "@Outside", "CARS/Van_01"],
                                                  "Others": ["@Rig/Arm", "@Outside", "CARS/Van_01"]}},
            {"type": "TestComponent", "fields": {"Target": "@Gone", "Other": "@Outside"}}],
         "children": [{"name": "Arm", "components": [{"type": "OtherTestComponent"}],
                       "children": [{"name": "Hand"}]}]}]})",
                                      "Live");
    SceneObject& rig = *live.find("Rig");
    SceneObject& far = *elsewhere.find("Far");
    // Added in code because a path in a scene file is looked up within its own scene. It becomes
    // the fifth element of Parts.
    rig.getComponent<LinksComponent>()->Parts.emplace_back(far);
    // Has to come after loading, since a file naming a missing object is refused. The second
    // component is left with a reference whose target no longer exists.
    world.engine().destroyImmediate(*live.find("Gone"));

    SceneObject* copy = resources().instantiate(rig, live);
    ASSERT_NE(copy, nullptr);
    SceneObject* arm = copy->find("Arm");
    ASSERT_NE(arm, nullptr);
    // The new variable already hides the method of the same name at this point, so the call needs
    // this.
    SceneObject& van = this->van();
    const auto* outsideOther = live.find("Outside")->getComponent<OtherTestComponent>();

    const std::vector<TestComponent*> parts = copy->getComponents<TestComponent>();
    // The two components are told apart by their order alone, so the copy must keep the order of
    // the original.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->Target.get(), copy->find("Arm/Hand"));
    EXPECT_EQ(parts[0]->Other.get(), arm->getComponent<OtherTestComponent>());
    EXPECT_FALSE(parts[1]->Target) << "a reference whose target was removed stays empty";
    EXPECT_EQ(parts[1]->Other.get(), outsideOther);

    const LinksComponent& links = *copy->getComponent<LinksComponent>();
    // The removed or foreign targets are not dropped from a list: each element keeps its place, so
    // index 4 is still the object from the other scene.
    ASSERT_EQ(links.Parts.size(), 5u);
    EXPECT_EQ(links.Parts[0].get(), copy);
    EXPECT_EQ(links.Parts[1].get(), arm);
    EXPECT_EQ(links.Parts[2].get(), live.find("Outside"));
    EXPECT_EQ(links.Parts[3].get(), &van) << "a template stays the template";
    EXPECT_EQ(links.Parts[4].get(), &far) << "an object of another scene stays that object";
    ASSERT_EQ(links.Others.size(), 3u);
    EXPECT_EQ(links.Others[0].get(), arm->getComponent<OtherTestComponent>());
    EXPECT_EQ(links.Others[1].get(), outsideOther);
    EXPECT_EQ(links.Others[2].get(), van.getComponent<OtherTestComponent>());

    // Checks that links were redirected in the copy and not in the tree it was made from.
    const LinksComponent& originalLinks = *rig.getComponent<LinksComponent>();
    EXPECT_EQ(originalLinks.Parts[0].get(), &rig) << "the original keeps its own references";
    EXPECT_EQ(originalLinks.Others[0].get(), live.find("Rig/Arm")->getComponent<OtherTestComponent>());
}

TEST_F(SceneCopyTest, CopyKeepsLocalValuesBitForBit) {
    SceneObject& original = scene.createObject("Crane");
    SceneObject& jib = scene.createObject("Jib", &original);
    // Values that binary floating point cannot hold exactly, so rounding on the way through text
    // or Euler angles would be likely to show in the exact comparisons below.
    original.transform().localPosition({1.1f, 2.2f, 3.3f});
    original.transform().localEulerAngles({10.3f, 47.1f, -33.7f});
    original.transform().localScale({0.7f, 1.3f, 2.9f});
    // The axis is normalised because angleAxis expects a unit vector; otherwise the result would
    // not be a proper rotation.
    jib.transform().localRotation(glm::angleAxis(0.731f, glm::normalize(glm::vec3(0.3f, -0.8f, 0.52f))));
    jib.transform().localPosition({-0.37f, 5.0f, 0.01f});

    SceneObject* copy = resources().instantiate(original, scene);
    ASSERT_NE(copy, nullptr);
    const SceneObject* copiedJib = copy->find("Jib");
    ASSERT_NE(copiedJib, nullptr);
    const std::pair<const SceneObject*, const SceneObject*> pairs[] = {{&original, copy}, {&jib, copiedJib}};
    for (const auto& [from, to] : pairs) {
        SCOPED_TRACE(from->name());
        EXPECT_EQ(to->transform().localRotation(), from->transform().localRotation());
        EXPECT_EQ(to->transform().localPosition(), from->transform().localPosition());
        EXPECT_EQ(to->transform().localScale(), from->transform().localScale());
        // The world rotation combines the parent's with the child's, so for the jib it also shows
        // that the copied parent gives the same result.
        EXPECT_EQ(to->transform().rotation(), from->transform().rotation());
    }
}

TEST_F(SceneCopyTest, CopyMadeUnderItsOwnOriginalCopiesOnlyTheOriginal) {
    Scene& live = world.sceneFromJson(R"({"objects": [{"name": "Tree", "components": [
        {"type": "TestComponent", "fields": {"Target": "@Tree/Branch"}}], "children": [{"name": "Branch"}]}]})",
                                      "Live");
    SceneObject& tree = *live.find("Tree");
    // The new parent lies inside the tree being copied. If the tree were walked while the copy was
    // already hanging in it, the walk would meet the copy and go on copying it.
    SceneObject* copy = resources().instantiate(tree, live, tree.find("Branch"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), tree.find("Branch"));
    EXPECT_EQ(copy->childCount(), 1u);
    EXPECT_EQ(copy->child(0)->childCount(), 0u) << "the copy holds no copy of itself";
    EXPECT_EQ(testComponentOf(copy).Target.get(), copy->child(0));
    // Tree and Branch, plus one copy of each.
    EXPECT_EQ(live.objectCount(), 4u);
}

TEST_F(SceneCopyTest, CopyOfAComponentOfAnUnregisteredTypeFails) {
    // Declared here and added to no registry, so there is no description to tell which of its
    // fields to copy.
    class Unlisted : public Component {};
    SceneObject& original = scene.createObject("Odd");
    // Placed on a child, so the failure comes up inside the tree and the message has to give the
    // path Odd/Leaf. The copy of the root must go as well.
    scene.createObject("Leaf", &original).addComponent<Unlisted>();
    const std::size_t before = scene.objectCount();
    const LoggedErrors errors;

    EXPECT_EQ(resources().instantiate(original, scene), nullptr);
    EXPECT_EQ(scene.objectCount(), before);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_THAT(errors.lines.front(), HasSubstr("Odd/Leaf: a component of an unregistered type cannot be copied"));
}

} // namespace

namespace {

TEST(TypeRegistryTest, ANameOrATypeRegisteredTwiceIsRefusedAndTheFirstStays) {
    TypeRegistry types;
    types.add<TestComponent>("TestComponent");
    // Refuses a taken name even for another type, since a scene file naming it could then mean
    // either.
    EXPECT_THROW(types.add<OtherTestComponent>("TestComponent"), std::logic_error);
    // Refuses a second name for a known type, because a look-up by type must lead to one entry.
    EXPECT_THROW(types.add<TestComponent>("Renamed"), std::logic_error);
    const TypeInfo* byName = types.find("TestComponent");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->type(), std::type_index(typeid(TestComponent)));
    EXPECT_EQ(types.find(std::type_index(typeid(TestComponent))), byName) << "both indexes name the same entry";
    // Neither refused call may leave half an entry behind: the new name is absent from the look-up
    // by name, and the new type from the look-up by type.
    EXPECT_EQ(types.find("Renamed"), nullptr);
    EXPECT_EQ(types.find(std::type_index(typeid(OtherTestComponent))), nullptr);
}

} // namespace
