// The main menu's panel stack, its coin balance, the exit panel and the unlock-all setting.
#include "MenuScene.h"

#include "engine/platform/Application.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/InventoryController.h"

#include <fmt/format.h>

using namespace game;

namespace {

// Checks how the menu moves between panels and what it writes to the store, without a window. The
// menu keeps its open panels in _canvas with the one on screen at the back, so the tests compare
// that stack with which objects are active. Most steps go through click(), which also runs a
// frame; direct calls to the menu's handlers are for input that no button gives, or for setting up
// the stack. The unlock tests set a flag before the menu's first frame and then let a second pass.
class MainMenuNavigationTest : public game::testing::MenuSceneTest {
protected:
    // An empty stack gives an empty name, because back() must not be called on an empty container.
    std::string topPanel() { return menu()._canvas.empty() ? "" : menu()._canvas.back()->name(); }
};

TEST_F(MainMenuNavigationTest, APanelOpensOverTheOneOnScreenAndBackReturnsToIt) {
    openMenu();
    ASSERT_EQ(menu()._canvas.size(), 1u);
    EXPECT_EQ(topPanel(), "Menu");

    click("Canvas/Menu/Settings");
    EXPECT_TRUE(active("Canvas/Settings"));
    EXPECT_FALSE(active("Canvas/Menu")) << "one panel at a time";
    EXPECT_EQ(menu()._canvas.size(), 2u);

    click("Canvas/Settings/Box/Save");
    EXPECT_TRUE(active("Canvas/Menu"));
    EXPECT_FALSE(active("Canvas/Settings"));
    EXPECT_EQ(topPanel(), "Menu");
}

TEST_F(MainMenuNavigationTest, TheRootPanelStaysWhenBackHasNowhereToGo) {
    openMenu();
    // Called directly with one panel on the stack. Popping it would leave nothing on screen and no
    // button to press.
    menu().BackBTnClik();
    EXPECT_TRUE(active("Canvas/Menu"));
    EXPECT_EQ(menu()._canvas.size(), 1u);
    // The menu still works afterwards.
    click("Canvas/Menu/Play");
    EXPECT_TRUE(active("Canvas/ModePanel"));
    EXPECT_FALSE(active("Canvas/Menu"));
}

TEST_F(MainMenuNavigationTest, APanelIndexWithNoPanelChangesNothingAndIsLoggedOnce) {
    openMenu();
    // One index below the range, one above it and a repeat, then the same bad index through the
    // other handler: four calls that together may log one line.
    for (const int32_t index : {-1, 7, 7}) menu().OnclickBtn(index);
    menu().MainMenuBackBtnClick(7);
    EXPECT_TRUE(active("Canvas/Menu"));
    EXPECT_EQ(menu()._canvas.size(), 1u);
    EXPECT_EQ(world.logLinesContaining("no panel"), 1u);
}

TEST_F(MainMenuNavigationTest, TheSamePanelMayStandOnTheStackTwice) {
    openMenu();
    // Index 4 is the settings panel. The stack becomes Menu, Settings, Settings, and going back
    // must hide the top before showing the one below: in the other order the shared panel would
    // end up hidden.
    menu().MainMenuBackBtnClick(4);
    menu().MainMenuBackBtnClick(4);
    ASSERT_EQ(menu()._canvas.size(), 3u);
    menu().BackBTnClik();
    EXPECT_TRUE(active("Canvas/Settings")) << "the copy below is the same panel, shown again";
    menu().BackBTnClik();
    EXPECT_TRUE(active("Canvas/Menu"));
}

TEST_F(MainMenuNavigationTest, TheCoinBalanceShowsOnTheFirstFrame) {
    // Stored before the menu loads, because openMenu() runs a single frame and the text must be
    // right by its end.
    world.store().setInt("coins", 1250);
    openMenu();
    EXPECT_EQ(menu().CoinsText->text, "1250");
}

TEST_F(MainMenuNavigationTest, ExitNoGoesBackAndYesQuits) {
    openMenu();
    click("Canvas/Menu/Exit");
    ASSERT_TRUE(active("Canvas/Exit"));
    click("Canvas/Exit/Box/No");
    EXPECT_TRUE(active("Canvas/Menu"));
    EXPECT_FALSE(active("Canvas/Exit"));
    // Checked before Yes is pressed, so the request seen at the end can only come from Yes.
    EXPECT_FALSE(world.engine().application().quitRequested());

    click("Canvas/Menu/Exit");
    click("Canvas/Exit/Box/Yes");
    EXPECT_TRUE(world.engine().application().quitRequested());
}

TEST_F(MainMenuNavigationTest, APanelPressedInTheFrameItOpenedStillMovesTheMenu) {
    struct Case {
        const char* opener;
        const char* pressed;
        const char* shown;
    };
    const Case cases[] = {{"Canvas/Menu/Play", "Canvas/ModePanel/Career", "Canvas/LevelPanel"},
                          {"Canvas/Menu/Exit", "Canvas/Exit/Box/No", "Canvas/Menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        // Reloading the scene puts each case back on the root panel, whatever the case before it
        // opened.
        openMenu();
        // UiInput::click is used instead of the fixture's click(), which would step a frame
        // between the presses. Here the second press reaches a panel that has not yet had its
        // first frame.
        engine::ui::UiInput::click(object(c.opener));
        engine::ui::UiInput::click(object(c.pressed));
        EXPECT_TRUE(active(c.shown));
    }
}

TEST_F(MainMenuNavigationTest, UnlockFullGameOpensEveryLevelOfEveryModeOneSecondIn) {
    // Loaded without openMenu(), which would run the first frame before the flag is set.
    world.loadScene("MainMenu");
    menu().isUnlockFullGame = true;
    // The two waits bracket the one-second delay: nothing is stored at 0.9 s, and everything is by
    // 1.1 s.
    world.stepSeconds(0.9f);
    EXPECT_FALSE(world.store().hasKey("M0levelUnlocked0"));

    world.stepSeconds(0.2f);
    // Each entry is the number of levels in that mode; modes and levels both count from 0 in the
    // keys.
    const std::vector<int32_t>& modes = levels().ModeLevels;
    for (std::size_t mode = 0; mode < modes.size(); ++mode)
        for (int32_t id = 0; id < modes[mode]; ++id)
            EXPECT_TRUE(world.store().hasKey(fmt::format("M{}levelUnlocked{}", mode, id))) << mode << " " << id;
    // Unlocking leaves the last mode selected, so three modes would store 2.
    EXPECT_EQ(world.store().getInt("lastSelectedGameMode"), static_cast<int32_t>(modes.size()) - 1);
    // Starts at the second button, because the first level can be entered without the unlock and
    // would prove nothing.
    for (std::size_t i = 1; i < levels().button.size(); ++i)
        EXPECT_TRUE(levels().button[i]->getComponent<engine::ui::Button>()->interactable()) << "the list was refreshed";
}

// The garage sits on a panel that wakes only when first opened; the unlock reaches it either way.
TEST_F(MainMenuNavigationTest, UnlockFullGameOwnsEveryVehicleWhetherOrNotTheGarageWasOpened) {
    for (const bool garageOpenedFirst : {false, true}) {
        SCOPED_TRACE(garageOpenedFirst ? "garage opened first" : "garage not opened");
        // The first pass leaves its unlocks in the store. Without this the second would find
        // vehicle 1 already owned and no Buy offer to see.
        world.store().deleteAll();
        world.loadScene("MainMenu");
        menu().isUnlockFullGame = true;
        world.step();
        if (garageOpenedFirst) {
            click("Canvas/Menu/Garage");
            click("Canvas/Garage/Next");
            ASSERT_TRUE(active("Canvas/Garage/Offer/Buy")) << "vehicle 1 is for sale before the unlock";
        }
        world.stepSeconds(1.1f);
        // An open garage must change its offer on screen without another press, while one opened
        // only now must show the stored ownership when it first wakes.
        if (garageOpenedFirst) {
            EXPECT_FALSE(active("Canvas/Garage/Offer/Buy"));
            EXPECT_FALSE(active("Canvas/Garage/Offer/GetFree"));
            EXPECT_TRUE(active("Canvas/Garage/Offer/Selected"));
        } else {
            click("Canvas/Menu/Garage");
        }
        // Both branches have opened the garage by now, so its controller is awake when it is taken
        // here.
        const InventoryController& garage = *InventoryController::instance;
        // With fewer than two vehicles, Next would have no other one to bring up and the loop
        // would show little.
        ASSERT_GT(garage.Items.size(), 1u);
        for (std::size_t id = 0; id < garage.Items.size(); ++id) {
            EXPECT_EQ(world.store().getInt(fmt::format("InventoryItemUnlocked{}", id)), 1) << id;
            // The key above is checked for this id, while the offer is checked for the vehicle
            // that Next brings up.
            click("Canvas/Garage/Next");
            EXPECT_TRUE(active("Canvas/Garage/Offer/Selected")) << "after vehicle " << id;
            EXPECT_FALSE(active("Canvas/Garage/Offer/Buy")) << "after vehicle " << id;
        }
    }
}

} // namespace
