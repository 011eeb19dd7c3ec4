// The per-level scene loader: requests recorded by its static operations are carried out by
// a loader component on its next frame, by the level scene names "T1_05" and "Main".
#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/SceneLoader.h"

#include <string>

using namespace game;

namespace {

// Makes requests through the loader's static calls and checks what a loader component does with
// them when a frame is stepped. A call only changes shared static fields; the component reads them
// in its frame, starts the load, keeps the handle in asyLoader and clears the request. Because
// those fields are shared by all tests, the fixture resets them around each one. The handle can be
// inspected only while the loader's own scene is still running, so checks made after a successful
// load go through the scene manager or the trace.
class LevelSceneLoaderTest : public game::testing::GameWorldTest {
protected:
    LevelSceneLoaderTest() { resetRequests(); }
    // Resetting on the way out as well keeps a request left pending here from being served by a
    // loader in another suite of the same process.
    ~LevelSceneLoaderTest() override { resetRequests(); }

    // The loader's statics outlive scenes; each test starts from the values a fresh app has.
    static void resetRequests() {
        SceneLoader::_levelNo = 0;
        SceneLoader::openlevel = false;
        SceneLoader::gomain = false;
        SceneLoader::openlevelname = false;
        SceneLoader::scenename.clear();
        // NextLevel stops at this value, so the tests that use 100 as the last level depend on it.
        SceneLoader::MaxLevel = 100;
    }

    // The test's own scene takes the name of a level the content has no scene for, so that a
    // request served here fails to load and the loader stays to be looked at.
    SceneLoader& addLoader(const std::string& sceneName = "T1_33") {
        // The overlay starts inactive, so finding it shown later proves that the loader switched
        // it on.
        scene = &world.sceneFromJson(R"({"objects": [
            {"name": "Loader", "components": [{"type": "SceneLoader", "fields": {"loaderParent": "@Loader/Overlay"}}],
             "children": [{"name": "Overlay", "active": false}]}]})",
                                     sceneName);
        return *scene->find("Loader")->getComponent<SceneLoader>();
    }
    bool overlayShown() const { return scene->find("Loader/Overlay")->activeSelf(); }
    static bool anyRequest() { return SceneLoader::openlevel || SceneLoader::gomain || SceneLoader::openlevelname; }
    // Before any load has started there is no handle, and the empty string stands for that.
    std::string loading(const SceneLoader& loader) const { return loader.asyLoader ? loader.asyLoader->sceneName : ""; }

    engine::Scene* scene = nullptr;
};

TEST_F(LevelSceneLoaderTest, LevelScenesAreNamedWithAtLeastTwoDigits) {
    // Two digits is a minimum width, not a limit: 5 is padded to "05", while 100 keeps its three
    // digits.
    const std::pair<int32_t, const char*> cases[] = {{1, "T1_01"}, {5, "T1_05"}, {12, "T1_12"}, {100, "T1_100"}};
    for (const auto& [level, name] : cases) EXPECT_EQ(SceneLoader::levelSceneName(level), name) << level;
}

TEST_F(LevelSceneLoaderTest, OpenLevelStartsLoadingItsSceneOnTheNextFrameAndClearsTheRequest) {
    SceneLoader& loader = addLoader();
    SceneLoader::OpenLavel(7);
    EXPECT_EQ(loading(loader), "") << "nothing happens before the loader's frame";
    world.step(1);
    EXPECT_EQ(loading(loader), "T1_07");
    EXPECT_FALSE(SceneLoader::openlevel);
    EXPECT_TRUE(loader.enPbar);
    EXPECT_TRUE(overlayShown());
    // Only the request flag is cleared; the level number stays, since NextLevel counts on from it.
    EXPECT_EQ(SceneLoader::_levelNo, 7);
}

TEST_F(LevelSceneLoaderTest, NextLevelGoesOnByOneAndToTheMainSceneAfterTheLast) {
    SceneLoader& loader = addLoader();
    SceneLoader::_levelNo = 40;
    SceneLoader::NextLevel();
    world.step(1);
    EXPECT_EQ(loading(loader), "T1_41");

    // At 100, equal to MaxLevel, the call asks for the main scene instead of a level and leaves
    // the number alone. From 40 above it went on to 41.
    SceneLoader::_levelNo = 100;
    SceneLoader::NextLevel();
    EXPECT_FALSE(SceneLoader::openlevel) << "no level 101";
    world.step(1);
    // The main scene exists and replaces this one (and the loader) once loaded: asked of the trace.
    EXPECT_EQ(world.trace("scene_load_requested").back()["scene"], "Main");
    EXPECT_FALSE(anyRequest());
    EXPECT_EQ(SceneLoader::_levelNo, 100);
}

TEST_F(LevelSceneLoaderTest, RestartLevelReloadsTheActiveScene) {
    SceneLoader& loader = addLoader("T1_33");
    SceneLoader::RestartLevel();
    // The name of the active scene is taken when the call is made, before the loader has run a
    // frame.
    EXPECT_EQ(SceneLoader::scenename, "T1_33");
    world.step(1);
    EXPECT_EQ(loading(loader), "T1_33");
    EXPECT_FALSE(anyRequest());
}

TEST_F(LevelSceneLoaderTest, RequestsOfOneFrameAreAllServedAndTheNamedSceneLoadsLast) {
    SceneLoader& loader = addLoader();
    // Each of the three calls raises a flag of its own, so none of them overwrites another before
    // the frame.
    SceneLoader::OpenLavel(2);
    SceneLoader::GoMain();
    SceneLoader::OpenLevelName("Splash");
    world.step(1);
    EXPECT_FALSE(anyRequest());
    EXPECT_EQ(loading(loader), "Splash") << "each later load replaces the handle";
}

TEST_F(LevelSceneLoaderTest, RequestsWaitUntilALoaderRunsAFrame) {
    world.emptyScene("Elsewhere");
    SceneLoader::OpenLevelName("Splash");
    world.step(3);
    EXPECT_TRUE(SceneLoader::openlevelname) << "no loader: the request waits";

    SceneLoader& loader = addLoader();
    world.step(1);
    EXPECT_FALSE(SceneLoader::openlevelname);
    EXPECT_EQ(loading(loader), "Splash");
    // These frames let the load finish. The loader goes away with its scene, so the reference must
    // not be used from here on.
    world.step(2);
    engine::SceneManager& scenes = world.engine().scenes();
    ASSERT_NE(scenes.activeScene(), nullptr);
    EXPECT_EQ(scenes.activeScene()->name(), "Splash");
    EXPECT_EQ(scenes.sceneByName("T1_33"), nullptr) << "the load replaces the running scenes";
}

TEST_F(LevelSceneLoaderTest, AMissingLevelSceneIsLoggedAndTheRunningSceneStays) {
    SceneLoader& loader = addLoader();
    SceneLoader::OpenLavel(42);
    world.step(3);
    // The failed load leaves its scene running, which is why the loader and its handle can still
    // be read after three frames.
    ASSERT_NE(loader.asyLoader, nullptr);
    EXPECT_TRUE(loader.asyLoader->failed);
    EXPECT_NE(world.engine().scenes().sceneByName("T1_33"), nullptr);
    EXPECT_GE(world.logLinesContaining("T1_42"), 1u);
}

TEST_F(LevelSceneLoaderTest, WithoutItsOverlayTheLoadStillStarts) {
    scene = &world.sceneFromJson(R"({"objects": [{"name": "Loader", "components": [{"type": "SceneLoader"}]}]})", "T1_33");
    SceneLoader& loader = *scene->find("Loader")->getComponent<SceneLoader>();
    SceneLoader::OpenLavel(7);
    // A second call before the frame repeats the same request. The call for level 8 comes after a
    // step and makes a separate load, so the single log line is checked over more than one load.
    SceneLoader::OpenLavel(7);
    world.step(1);
    SceneLoader::OpenLavel(8);
    world.step(1);
    EXPECT_EQ(loading(loader), "T1_08");
    EXPECT_EQ(world.logLinesContaining("loaderParent is not set"), 1u) << "said once, not at every load";
}

} // namespace
