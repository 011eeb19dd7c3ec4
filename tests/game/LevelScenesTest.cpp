// The scenes the per-level scene loader names hand over to the game's own scenes through
// their loading screen, having chosen what they stand for.
#include "GameWorld.h"

#include "engine/loop/Engine.h"

#include <string>

using namespace game;

namespace {

class LevelScenesTest : public game::testing::GameWorldTest {};

TEST_F(LevelScenesTest, EachNamedSceneShowsItsLoadingScreenAndOpensTheScenesItStandsFor) {
    struct Case {
        const char* scene;
        const char* opens;
        int32_t mode;  // chosen by the scene; -1: left as it was
        int32_t level;
    };
    const Case cases[] = {{"Main", "MainMenu", -1, 0}, {"T1_01", "GamePlay", 0, 1}, {"T1_03", "GamePlay", 0, 3}, {"T1_05", "GamePlay", 0, 5}};
    for (const Case& c : cases) {
        GameWorldTest::resetStatics();
        DataController::lastSelectedGameMode(1);
        world.loadScene(c.scene);
        world.step();
        EXPECT_TRUE(world.engine().findObject("Entry/Canvas/LoadingScreen/Container")) << c.scene;
        const std::size_t before = world.trace("scene_load_requested").size();
        ASSERT_TRUE(world.stepUntil([&] { return world.trace("scene_load_requested").size() > before; }, 3.0f)) << c.scene;
        EXPECT_EQ(world.trace("scene_load_requested").back()["scene"], c.opens) << c.scene;
        EXPECT_EQ(DataController::lastSelectedGameMode(), c.mode < 0 ? 1 : c.mode) << c.scene;
        EXPECT_EQ(ApplicationController::SelectedLevel, c.level) << c.scene;
        if (c.level > 0) {
            EXPECT_EQ(DataController::lastSelectedLevel(), c.level) << c.scene;
        }
        world.step(2);
    }
}

} // namespace
