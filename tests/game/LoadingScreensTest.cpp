// The splash screen and the loading screen that change scenes.
#include "GameWorld.h"

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/frontend/SplashLoadingController.h"
#include "engine/scene/SceneManager.h"

#include <string>

using namespace game;

namespace {

// Steps game time through the delayed scene changes of the splash screen and the loading screen.
// DisplayLoading shows its overlay at once and starts a wait of TimeToLoad, and only when that
// wait ends is the scene load requested. The wait belongs to the screen and goes with its scene,
// so a raw pointer from instance() must not be used after the change. The trace separates loads
// requested from loads finished, which lets the tests tell a pending wait from a load already
// under way.
class LoadingScreensTest : public game::testing::GameWorldTest {
protected:
    std::string activeScene() {
        auto* scene = world.engine().scenes().activeScene();
        return scene ? scene->name() : "";
    }
    bool containerActive() {
        auto* loading = LoadingController::instance();
        // A missing screen and a screen without an overlay both count as not showing, so a false
        // result alone does not tell which it was.
        return loading && loading->ContainerGo && loading->ContainerGo->activeSelf();
    }
    // Seconds of game time until the active scene is no longer `from`.
    float secondsUntilSceneChanges(const std::string& from) {
        const float start = engine::Time::time();
        // The limit of 30 s ends the wait if the scene never changes; the caller's check of the
        // active scene then fails instead of the test hanging.
        world.stepUntil([&] { return activeScene() != from; }, 30.0f);
        return engine::Time::time() - start;
    }
};

TEST_F(LoadingScreensTest, SplashLoadsMainMenuAfterItsDelay) {
    world.loadScene("Splash");
    // The delay is read before waiting because the controller is gone once the splash scene has
    // been replaced.
    const float delay = world.engine().findFirst<SplashLoadingController>()->TimeToLoad;
    const float waited = secondsUntilSceneChanges("Splash");
    EXPECT_EQ(activeScene(), "MainMenu");
    // The tolerance is two and a half frames at 60 frames per second, about 0.042 s. It works both
    // ways, so the next check is needed to rule out an early load.
    EXPECT_NEAR(waited, delay, 2.5f / 60.0f) << "loads within a frame or two of the delay, never before it";
    EXPECT_GE(waited, delay);
}

TEST_F(LoadingScreensTest, WaitsStandStillWhileTimeScaleIsZero) {
    world.loadScene("Splash");
    engine::Time::timeScale(0.0f);
    world.stepSeconds(10.0f);
    EXPECT_EQ(activeScene(), "Splash");

    engine::Time::timeScale(1.0f);
    world.loadScene("MainMenu");
    LoadingController::instance()->DisplayLoading(Scenes::GamePlay);
    // The freeze comes after the wait has begun, so this covers a wait already running. The 2 s
    // stepped later are enough to finish it, which shows that the 10 s stepped here would have
    // been too if they had counted.
    engine::Time::timeScale(0.0f);
    world.stepSeconds(10.0f);
    EXPECT_EQ(activeScene(), "MainMenu");
    engine::Time::timeScale(1.0f);
    world.stepSeconds(2.0f);
    EXPECT_EQ(activeScene(), "GamePlay");
}

TEST_F(LoadingScreensTest, DisplayLoadingShowsOverlayForTheWholeDelay) {
    world.loadScene("MainMenu");
    LoadingController* loading = LoadingController::instance();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(containerActive());
    loading->DisplayLoading(Scenes::GamePlay);
    EXPECT_TRUE(containerActive()) << "the overlay shows at once";
    EXPECT_EQ(world.trace("scene_load_requested").size(), 1u) << "only the MainMenu load so far";

    const float delay = loading->TimeToLoad;
    // Stops 0.1 s before the delay ends; the next step of 0.2 s carries the clock past it.
    world.stepSeconds(delay - 0.1f);
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_TRUE(containerActive());
    world.stepSeconds(0.2f);
    EXPECT_EQ(activeScene(), "GamePlay");
}

TEST_F(LoadingScreensTest, ZeroDelayStillLoadsOneFrameLater) {
    world.loadScene("MainMenu");
    LoadingController* loading = LoadingController::instance();
    // With no delay left, the change still has to wait for the next step, so the caller can finish
    // its own work in the old scene.
    loading->TimeToLoad = 0.0f;
    loading->DisplayLoading(Scenes::GamePlay);
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_EQ(world.trace("scene_load_requested").size(), 1u) << "no load is asked for inside DisplayLoading";
    world.step();
    EXPECT_EQ(activeScene(), "GamePlay");
}

TEST_F(LoadingScreensTest, InstanceFollowsSceneReplacement) {
    world.loadScene("MainMenu");
    // A Ref turns false when its component is destroyed, whereas a raw pointer would be left
    // dangling after the next load.
    engine::Ref<LoadingController> menuScreen = LoadingController::instance();
    ASSERT_TRUE(menuScreen);
    world.loadScene("GamePlay");
    EXPECT_FALSE(menuScreen);
    LoadingController* gameScreen = LoadingController::instance();
    ASSERT_NE(gameScreen, nullptr);
    EXPECT_EQ(&gameScreen->sceneObject().scene(), world.engine().scenes().activeScene());
}

TEST_F(LoadingScreensTest, SecondRequestDuringLoadDoesNotLoadTwice) {
    world.loadScene("MainMenu");
    LoadingController* loading = LoadingController::instance();
    loading->DisplayLoading(Scenes::GamePlay);
    // The second request starts half a second later, so its wait would end second. Stepping 3 s
    // goes beyond both, giving the later one time to load MainMenu if it had survived.
    world.stepSeconds(0.5f);
    loading->DisplayLoading(Scenes::MainMenu);
    world.stepSeconds(3.0f);
    EXPECT_EQ(activeScene(), "GamePlay") << "the first wait to end wins and ends the other";
    // The two finished loads are the opening MainMenu and GamePlay.
    EXPECT_EQ(world.trace("scene_loaded").size(), 2u);
}

// The lookup sees only objects active in the hierarchy: a loading screen parked on an
// inactive object is not found (and has not woken) until its object is switched on.
TEST_F(LoadingScreensTest, AScreenOnAnInactiveObjectIsFoundOnlyOnceActivated) {
    engine::Scene& scene = world.emptyScene("Parked");
    engine::SceneObject& holder = scene.createObject("Loading");
    // The object is switched off before the component is added, so the screen has no chance to
    // wake first.
    holder.setActive(false);
    LoadingController& parked = holder.addComponent<LoadingController>();
    EXPECT_EQ(LoadingController::instance(), nullptr);
    holder.setActive(true);
    EXPECT_EQ(LoadingController::instance(), &parked);
}

TEST_F(LoadingScreensTest, WithoutItsOverlayTheSceneStillLoadsAndTheGapIsLoggedOnce) {
    world.loadScene("MainMenu");
    LoadingController* loading = LoadingController::instance();
    loading->ContainerGo = nullptr;
    loading->DisplayLoading(Scenes::GamePlay);
    // The repeated request checks two things together: the gap is logged a single time, and the
    // scene still changes.
    loading->DisplayLoading(Scenes::GamePlay);
    world.stepSeconds(2.0f);
    EXPECT_EQ(activeScene(), "GamePlay");
    EXPECT_EQ(world.logLinesContaining(": ContainerGo is not set"), 1u);
}

TEST_F(LoadingScreensTest, ScenesAreLoadedByEnumeratorName) {
    // The enumerator's name is the name of the scene to load, so renaming an enumerator changes
    // which scene is asked for.
    EXPECT_EQ(engine::enumName(Scenes::GamePlay), "GamePlay");
    EXPECT_EQ(engine::enumName(Scenes::MainMenu), "MainMenu");
    EXPECT_EQ(engine::enumName(Scenes::Splash), "Splash");
    EXPECT_EQ(engine::enumName(Scenes::Environment), "Environment");
    world.loadScene("MainMenu");
    LoadingController::instance()->DisplayLoading(Scenes::GamePlay);
    world.stepSeconds(2.0f);
    const auto requests = world.trace("scene_load_requested");
    // Entry 0 is the MainMenu load and entry 1 the one under test; asserting the size first keeps
    // the indexing below in range.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]["scene"], "GamePlay");
    EXPECT_EQ(requests[1]["mode"], "single");
}

} // namespace
