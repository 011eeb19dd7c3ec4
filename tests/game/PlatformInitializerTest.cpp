// The app-platform start-up from the splash: one check per run, whatever scenes load later,
// and an unavailable platform only logs while the game runs on.
#include "GameWorld.h"

#include "engine/scene/SceneManager.h"
#include "game/analytics/PlatformInitializer.h"
#include "packages/appplatform/AppPlatform.h"

#include <string>

using namespace game;
using packages::appplatform::AppPlatform;
using packages::appplatform::DependencyStatus;

namespace {

// The fixture adds AppPlatform to the engine before any scene exists, so an initializer finds it
// on its first frame. The tests read the outcome from the static PlatformInitializer::instance,
// from platform.started(), and from the world's trace and log.
class PlatformInitializerTest : public game::testing::GameWorldTest {
protected:
    PlatformInitializerTest() : platform(world.engine().add<AppPlatform>()) {}

    // Searches the whole trace, so it stays true once the menu has loaded, even after another
    // scene follows.
    bool menuLoaded() const {
        for (const auto& event : world.trace("scene_loaded"))
            if (event["scene"] == "MainMenu") return true;
        return false;
    }

    AppPlatform& platform;
};

TEST_F(PlatformInitializerTest, TheSplashStartsThePlatformOnceAndItsInitializerOutlivesTheMenuLoad) {
    world.loadScene("Splash");
    PlatformInitializer* first = PlatformInitializer::instance.get();
    ASSERT_NE(first, nullptr) << "the splash carries the initializer";
    ASSERT_TRUE(world.stepUntil([&] { return menuLoaded(); }, 5.0f));
    world.step();
    EXPECT_EQ(PlatformInitializer::instance.get(), first) << "it survives the load of the menu";
    EXPECT_TRUE(platform.started());
    EXPECT_EQ(world.logLinesContaining("Platform SDK initialized"), 0u) << "the splash's copy has no debug lines";

    // A second splash brings a second initializer. The five frames give it time to remove itself,
    // and would also let a second check show up in the trace before the count below.
    world.loadScene("Splash");
    world.step(5);
    EXPECT_EQ(PlatformInitializer::instance.get(), first) << "the second copy removed itself";
    EXPECT_EQ(world.engine().findObject("PlatformInitializer"), &first->sceneObject());
    EXPECT_EQ(world.trace("app_platform_check").size(), 1u) << "the check runs once per run";
}

TEST_F(PlatformInitializerTest, AnUnavailablePlatformLogsTheErrorWithItsStatusAndTheGameRunsOn) {
    // Set before the splash loads, because the check starts on the initializer's first frame and
    // would otherwise find the platform available.
    platform.dependencyStatus(DependencyStatus::UnavailableUpdating);
    world.loadScene("Splash");
    ASSERT_TRUE(world.stepUntil([&] { return menuLoaded(); }, 5.0f)) << "the splash still goes on to the menu";
    EXPECT_EQ(world.logLinesContaining("Could not resolve all platform SDK dependencies: UnavailableUpdating"), 1u);
    EXPECT_FALSE(platform.started());
    EXPECT_TRUE(world.trace("app_platform_started").empty());
}

TEST_F(PlatformInitializerTest, WithDebugLinesTheStartIsLoggedOnceItIsUp) {
    world.emptyScene().createObject("Init").addComponent<PlatformInitializer>().showDebugs = true;
    world.step(); // its first frame starts the check
    EXPECT_FALSE(platform.started());
    // The answer is taken up one frame after the check starts, which is why started() is still
    // false above and true below.
    world.step();
    EXPECT_TRUE(platform.started());
    EXPECT_EQ(world.logLinesContaining("Platform SDK initialized"), 1u);
}

TEST_F(PlatformInitializerTest, AnInitializerRemovedBeforeTheAnswerSkipsIt) {
    auto& object = world.emptyScene().createObject("Init");
    object.addComponent<PlatformInitializer>();
    world.step(); // its first frame starts the check
    // Falls between the start of the check and its answer: the trace keeps the one check, but
    // nobody is left to start the platform.
    world.engine().destroyImmediate(object);
    world.step(5);
    EXPECT_EQ(world.trace("app_platform_check").size(), 1u);
    EXPECT_FALSE(platform.started());
}

using PlatformInitializerWithoutPlatformTest = game::testing::GameWorldTest;

// The plain GameWorldTest fixture adds no AppPlatform. Three frames rather than one show that the
// message is not repeated each frame.
TEST_F(PlatformInitializerWithoutPlatformTest, AnEngineWithoutThePlatformSaysSoOnceAndStartsNothing) {
    world.emptyScene().createObject("Init").addComponent<PlatformInitializer>();
    world.step(3);
    EXPECT_EQ(world.logLinesContaining("finds no app platform"), 1u);
}

} // namespace
