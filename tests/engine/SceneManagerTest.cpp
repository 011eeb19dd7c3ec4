// Loading, replacing and unloading scenes.
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// Tests scene changes by running small JSON scenes through a TestWorld that is built anew for each
// test. The scene files are written once for the suite, and each holds one root object. Changes
// requested through scenes() show up after world.step(), so tests compare the state on both sides
// of a step. Markers append their label to this shared list as they are destroyed, which shows
// whose contents went away and in what order.
std::vector<std::string> destroyed;

class Marker : public Component {
public:
    std::string label;
    static void describe(TypeBuilder<Marker>& b) { b.field("label", &Marker::label); }
    void onDestroy() override { destroyed.push_back(label); }
};

// Each file's stem is the name that tests load the scene by. The process id in the directory name
// keeps test processes running at the same time from overwriting or deleting each other's files.
std::filesystem::path writeContent() {
    auto dir = std::filesystem::temp_directory_path() / ("hitch-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    auto scene = [&](const std::string& name, const std::string& body) { std::ofstream(dir / "scenes" / (name + ".json")) << body; };
    auto marked = [](const std::string& label) {
        // The raw string is split around the label, so "first" ends up as {"label": "first"}. The
        // label is inserted unescaped and must not contain quotes or backslashes.
        return R"({"objects": [{"name": "Root", "components": [{"type": "Marker", "fields": {"label": ")" + label +
               R"("}}]}]})";
    };
    scene("First", marked("first"));
    scene("Second", marked("second"));
    scene("Extra", marked("extra"));
    // Well-formed JSON whose component type is never registered, so the load fails on the type and
    // not on parsing.
    scene("Broken", R"({"objects": [{"name": "Root", "components": [{"type": "NoSuchType"}]}]})");
    return dir;
}

class SceneManagerTest : public ::testing::Test {
protected:
    // Runs before the first fixture is constructed, which matters because the world member takes
    // content in its initializer.
    static void SetUpTestSuite() { content = writeContent(); }
    static void TearDownTestSuite() { std::filesystem::remove_all(content); }
    // The list outlives each test's world, so labels left by an earlier test are dropped here.
    void SetUp() override { destroyed.clear(); }

    SceneManager& scenes() { return world.engine().scenes(); }
    std::vector<std::string> loadedNames() {
        std::vector<std::string> names;
        for (Scene* s : scenes().loadedScenes()) names.push_back(s->name());
        return names;
    }

    static inline std::filesystem::path content;
    TestWorld world{TestWorld::Options{content, 1.0f / 60.0f, 0.02f, 1,
                                       [](TypeRegistry& types) { types.add<Marker>("Marker"); }}};
};

TEST_F(SceneManagerTest, SingleLoadReplacesEverySceneAtEndOfFrame) {
    world.loadScene("First");
    scenes().loadSceneAsync("Extra");
    world.step();
    ASSERT_EQ(loadedNames(), (std::vector<std::string>{"First", "Extra"}));

    scenes().loadScene("Second");
    EXPECT_EQ(loadedNames().size(), 2u) << "nothing changes inside the call";
    world.step();
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Second"}));
    EXPECT_EQ(scenes().activeScene()->name(), "Second");
    // Contents go in reverse order of loading: Extra was loaded last and is destroyed first.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"extra", "first"}));
    ASSERT_NE(world.engine().findFirst<Marker>(), nullptr);
    EXPECT_EQ(world.engine().findFirst<Marker>()->label, "second");
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressAndCompletion) {
    world.loadScene("First");
    std::vector<std::string> loaded;
    struct Hearer : Component {
        std::vector<std::string>* out = nullptr;
        // The "+" suffix records the mode along with the name, so an additive load of Extra reads
        // "Extra+".
        void onLoaded(Scene& s, LoadSceneMode mode) { out->push_back(s.name() + (mode == LoadSceneMode::Additive ? "+" : "")); }
    };
    auto& hearer = scenes().keepAliveScene().createObject("Hearer").addComponent<Hearer>();
    hearer.out = &loaded;
    scenes().sceneLoaded.attach(&hearer, &Hearer::onLoaded);

    auto operation = scenes().loadSceneAsync("Extra");
    EXPECT_FALSE(operation->isDone);
    world.step();
    EXPECT_TRUE(operation->isDone);
    EXPECT_FLOAT_EQ(operation->progress, 1.0f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Extra+"}));
    EXPECT_EQ(scenes().activeScene()->name(), "First") << "an additive load keeps the active scene";

    auto unload = scenes().unloadSceneAsync("Extra");
    world.step();
    EXPECT_TRUE(unload->isDone);
    EXPECT_EQ(scenes().sceneByName("Extra"), nullptr);
    // The hearer writes through a pointer to the local vector, which dies before the fixture's
    // world does.
    scenes().sceneLoaded.detach(&hearer, &Hearer::onLoaded);
}

TEST_F(SceneManagerTest, KeptObjectsSurviveSingleLoads) {
    Scene& first = world.loadScene("First");
    SceneObject* root = first.find("Root");
    ASSERT_NE(root, nullptr);
    Ref<SceneObject> kept = root;
    scenes().dontDestroyOnLoad(*root);
    world.loadScene("Second");
    EXPECT_TRUE(kept);
    // Root carried First's only Marker, so replacing First destroys no marker once Root has been
    // moved out.
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Second", "DontDestroyOnLoad"}));
}

TEST_F(SceneManagerTest, FailedLoadKeepsCurrentScenesAndSaysWhy) {
    world.loadScene("First");
    for (const char* name : {"Broken", "Missing"}) {
        scenes().loadScene(name);
        world.step();
        EXPECT_EQ(loadedNames(), (std::vector<std::string>{"First"})) << name;
    }
    // Failures are traced in loop order: index 0 is Broken, index 1 is Missing.
    const auto failures = world.trace("scene_load_failed");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0]["error"].get<std::string>().find("NoSuchType"), std::string::npos);
    EXPECT_NE(failures[1]["error"].get<std::string>().find("Missing"), std::string::npos);
}

TEST_F(SceneManagerTest, TraceRecordsLoadsInOrder) {
    world.loadScene("First");
    world.loadScene("Second");
    std::vector<std::string> order;
    for (const auto& e : world.engine().trace().events())
        if (e["kind"] == "scene_loaded" || e["kind"] == "scene_unloaded")
            order.push_back(e["kind"].get<std::string>() + ":" + e["scene"].get<std::string>());
    // The old scene is unloaded before the new one counts as loaded.
    EXPECT_EQ(order, (std::vector<std::string>{"scene_loaded:First", "scene_unloaded:First", "scene_loaded:Second"}));
}

} // namespace
