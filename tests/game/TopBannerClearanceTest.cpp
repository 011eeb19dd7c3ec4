// The top banner takes a full-width strip at the top of the window and every tap on it. On each
// screen of the menu and of play, at the window sizes players have, what a player reads or presses
// lies below that strip and on the screen.
#include "GamePlaySession.h"
#include "MenuScene.h"
#include "TopBannerStrip.h"

#include <string>
#include <vector>

using namespace game;
using game::testing::kLandscapeScreens;
using game::testing::sizeName;
using game::testing::TopBannerStrip;

namespace {

std::string screenName(const ::testing::TestParamInfo<glm::ivec2>& screen) { return sizeName(screen.param); }

struct MenuScreen {
    const char* panel;
    std::vector<const char*> clicks; // from the main menu
};

class MenuClearOfTheTopBannerTest : public game::testing::MenuSceneTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(MenuClearOfTheTopBannerTest, EveryPanelKeepsItsControlsAndCaptionsBelowTheBanner) {
    const glm::ivec2 size = GetParam();
    ASSERT_EQ(world.openOffscreenWindow(size), "");
    const MenuScreen screens[] = {
        {"Canvas/Menu", {}},
        {"Canvas/ModePanel", {"Canvas/Menu/Play"}},
        {"Canvas/LevelPanel", {"Canvas/Menu/Play", "Canvas/ModePanel/Career"}},
        {"Canvas/Garage", {"Canvas/Menu/Garage"}},
        {"Canvas/Store", {"Canvas/Menu/Garage", "Canvas/Garage/TopBar/Coins/More"}},
        {"Canvas/Settings", {"Canvas/Menu/Settings"}},
        {"Canvas/Exit", {"Canvas/Menu/Exit"}},
    };
    for (const MenuScreen& screen : screens) {
        SCOPED_TRACE(screen.panel);
        openMenu();
        for (const char* path : screen.clicks) click(path);
        ASSERT_TRUE(active(screen.panel));
        TopBannerStrip(size).check(object("Canvas"));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuClearOfTheTopBannerTest, ::testing::ValuesIn(kLandscapeScreens), screenName);

class PlayClearOfTheTopBannerTest : public game::testing::GamePlaySessionTest,
                                    public ::testing::WithParamInterface<glm::ivec2> {};

// In a time trial, so the countdown is up too; each end-of-level panel is checked as shown alone.
TEST_P(PlayClearOfTheTopBannerTest, TheHudAndTheEndOfLevelPanelsKeepTheirControlsAndCaptionsBelowTheBanner) {
    const glm::ivec2 size = GetParam();
    ASSERT_EQ(world.openOffscreenWindow(size), "");
    play(1, 1);
    ASSERT_TRUE(active("Canvas/Hud/TimeCounter"));
    for (const char* root : {"Canvas/Hud", "Canvas/WinPanel", "Canvas/GameOverPanel", "Canvas/PausePanel"}) {
        SCOPED_TRACE(root);
        TopBannerStrip(size).check(object(root));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayClearOfTheTopBannerTest, ::testing::ValuesIn(kLandscapeScreens), screenName);

} // namespace
