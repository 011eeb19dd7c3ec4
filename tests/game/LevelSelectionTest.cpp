// The level list: open and locked levels, the highlight and the selection, the modes'
// layouts and remembered levels, and the level buttons that start a level.
#include "MenuScene.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/frontend/ModeSelection.h"
#include "game/frontend/OnButtonClick.h"

#include <fmt/format.h>

#include <vector>

using namespace game;

namespace {

// Opens the menu, chooses a mode by its card and checks the level list against the unlock flags
// and remembered level in the key-value store. Choosing a mode makes the list evaluate its
// buttons, after which the level found is written both to that mode's key and to SelectedLevel;
// clicking a level button then goes through the loading screen to the gameplay scene. Store values
// are therefore seeded before the mode is chosen. The last tests use small lists built from JSON,
// or lists that must fail to load.
class LevelSelectionTest : public game::testing::MenuSceneTest {
protected:
    void unlock(int32_t mode, std::vector<int32_t> ids) {
        // The flag belongs to the level that was won, not the one it opens: unlock(0, {1}) writes
        // "M0levelUnlocked1", and the list then opens level 2.
        for (const int32_t id : ids) world.store().setInt(fmt::format("M{}levelUnlocked{}", mode, id), 1);
    }
    void chooseMode(const char* card) {
        // Play is needed only from the main menu; after Back the mode panel is already showing and
        // its cards can be clicked directly.
        if (!active("Canvas/ModePanel")) click("Canvas/Menu/Play");
        click(fmt::format("Canvas/ModePanel/{}", card));
    }
    engine::SceneObject& levelButton(std::size_t i) { return *levels().button.at(i); }
    bool isOpen(std::size_t i) { return levelButton(i).getComponent<engine::ui::Button>()->interactable(); }
    bool lockShown(std::size_t i) { return levelButton(i).child(LevelSelection::kLockOverlay)->activeSelf(); }
    // The highlight image is separate from the event system's selection, and the two can sit on
    // different buttons.
    bool highlighted(std::size_t i) { return levelButton(i).getComponent<OnButtonClick>()->SelectionImage->activeSelf(); }
    engine::SceneObject* selected() { return engine::ui::EventSystem::current()->currentSelectedGameObject().get(); }
    std::string activeScene() { return world.engine().scenes().activeScene()->name(); }
};

TEST_F(LevelSelectionTest, LevelsOpenAsTheLevelBeforeIsWonAndTheHighlightFollowsTheLastStarted) {
    struct Case {
        const char* what;
        std::vector<int32_t> won;
        int32_t startedLast;
        std::size_t openLevels;
        std::size_t highlight;
        std::size_t selection;
        int32_t remembered;
    };
    // The highlight and selection columns are button indexes from 0, while the last column is a
    // level number. In the second row level 2 is found, so the highlight is on index 1, but the
    // selection uses the number 2 itself as an index and lands on the button of level 3.
    const Case cases[] = {
        {"fresh install", {}, 0, 1, 0, 0, 0},
        {"level 1 won and nothing started since", {1}, 1, 2, 1, 2, 2},
        // The level number used as an index runs past the five buttons: the last one takes it.
        {"every level open and level 5 started last", {1, 2, 3, 4}, 5, 5, 4, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so statics and store are both wiped before the next case's
        // flags are written; otherwise levels won in one row would stay open in the next.
        resetStatics();
        world.store().deleteAll();
        unlock(0, c.won);
        // Zero leaves the key out altogether, so the first case starts from a missing value and
        // not from a stored 0.
        if (c.startedLast) world.store().setInt("M0lastSelectedLevel", c.startedLast);
        openMenu();
        chooseMode("Career");
        ASSERT_TRUE(active("Canvas/LevelPanel"));
        ASSERT_EQ(levels().button.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            // One more level is open than has been won. With openLevels at 2, indexes 0 and 1 are
            // open and 2 to 4 show their lock.
            EXPECT_EQ(isOpen(i), i < c.openLevels) << "level " << i + 1;
            EXPECT_EQ(lockShown(i), i >= c.openLevels) << "level " << i + 1;
            EXPECT_EQ(highlighted(i), i == c.highlight) << "level " << i + 1;
        }
        EXPECT_EQ(selected(), &levelButton(c.selection));
        // The fallback of -1 matches no expected value, so a remembered 0 passes only if it was
        // really written.
        EXPECT_EQ(world.store().getInt("M0lastSelectedLevel", -1), c.remembered);
        EXPECT_EQ(ApplicationController::SelectedLevel, c.remembered);
    }
}

TEST_F(LevelSelectionTest, EachModeKeepsItsOwnLocksAndAModeWithNoneOpenTakesTheLevelFoundBefore) {
    unlock(0, {1, 2, 3, 4});
    openMenu();
    chooseMode("Career");
    EXPECT_EQ(world.store().getInt("M0lastSelectedLevel"), 5);
    click("Canvas/LevelPanel/Back");
    ASSERT_TRUE(active("Canvas/ModePanel")) << "back returns to the mode panel";

    chooseMode("TimeTrial");
    EXPECT_EQ(world.store().getInt("lastSelectedGameMode"), 1);
    // The loop skips index 0 because the first level needs no earlier win.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_FALSE(isOpen(i)) << "level " << i + 1 << " of mode 1";
    // No flag was set for mode 1, so this 5 is the number found while Career was evaluated,
    // carried over into the other mode's key.
    EXPECT_EQ(world.store().getInt("M1lastSelectedLevel"), 5);
    EXPECT_EQ(world.store().getInt("M0lastSelectedLevel"), 5) << "mode 0 keeps its own";
}

TEST_F(LevelSelectionTest, AModeShowsItsNumberOfLevelsInItsGrid) {
    struct Case {
        const char* card;
        std::vector<int32_t> modeLevels;
        int32_t columns;
        std::size_t shown;
    };
    // The card decides which entry of modeLevels counts: Career reads index 0 and shows 5,
    // TimeTrial reads index 1 and shows 2 or 0.
    const Case cases[] = {{"Career", {5, 2}, 3, 5}, {"TimeTrial", {5, 2}, 2, 2}, {"TimeTrial", {5, 0}, 2, 0}};
    openMenu();
    engine::ui::GridLayoutGroup* grid = levels().panelToAttachButtonsTo->getComponent<engine::ui::GridLayoutGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        // The counts must be replaced before the card is clicked, since the list is laid out when
        // a mode is chosen. The same five buttons serve all the cases.
        levels().ModeLevels = c.modeLevels;
        if (active("Canvas/LevelPanel")) click("Canvas/LevelPanel/Back");
        chooseMode(c.card);
        EXPECT_TRUE(active("Canvas/LevelPanel")) << "the list opens even with no level to show";
        EXPECT_EQ(grid->constraintCount(), c.columns);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(levelButton(i).activeSelf(), i < c.shown) << "level " << i + 1;
    }
}

TEST_F(LevelSelectionTest, AModeTheListHasNoLevelsForChangesNothing) {
    // A stored 1 differs from the default and from both refused values, so a write by either call
    // below would show.
    world.store().setInt("lastSelectedGameMode", 1);
    openMenu();
    click("Canvas/Menu/Play");
    ModeSelection* modes = world.engine().findFirst<ModeSelection>();
    modes->SelectMode(2);
    modes->SelectMode(-1);
    EXPECT_EQ(world.store().getInt("lastSelectedGameMode"), 1);
    EXPECT_TRUE(active("Canvas/ModePanel"));
    EXPECT_EQ(world.logLinesContaining("no mode chosen"), 1u);
}

TEST_F(LevelSelectionTest, ALevelButtonStartsItsLevelAfterTheLoadingDelay) {
    // Winning level 1 is what makes the button for level 2 clickable.
    unlock(0, {1});
    openMenu();
    chooseMode("Career");
    click("Canvas/LevelPanel/Grid/2");
    EXPECT_EQ(ApplicationController::SelectedLevel, 2);
    EXPECT_EQ(world.store().getInt("M0lastSelectedLevel"), 2);
    EXPECT_TRUE(active("Canvas/LoadingScreen/Container"));

    const float delay = LoadingController::instance()->TimeToLoad;
    // The two steps bracket the delay: the first stops 0.1 s short of it, the second ends 0.1 s
    // past it.
    world.stepSeconds(delay - 0.1f);
    EXPECT_EQ(activeScene(), "MainMenu");
    world.stepSeconds(0.2f);
    EXPECT_EQ(activeScene(), "GamePlay");
    // The menu's own unload would have come due now; it went with the menu.
    world.stepSeconds(2.5f);
    EXPECT_EQ(activeScene(), "GamePlay");
    EXPECT_EQ(world.trace("scene_unloaded").size(), 1u);
}

TEST_F(LevelSelectionTest, ALevelLabelThatIsNoNumberStartsNothing) {
    openMenu();
    chooseMode("Career");
    // "1a" covers a label that begins with a digit: reading just the leading 1 would start a
    // level, so the whole text has to be a number.
    for (const char* label : {"one", "1a", ""}) {
        SCOPED_TRACE(label);
        // The level to start comes from the label's text, not from the button's place in the grid.
        levelButton(0).child(LevelSelection::kNumberLabel)->getComponent<engine::ui::Text>()->text = label;
        click("Canvas/LevelPanel/Grid/1");
        EXPECT_EQ(ApplicationController::SelectedLevel, 0);
        EXPECT_EQ(world.store().getInt("M0lastSelectedLevel"), 0);
        EXPECT_FALSE(active("Canvas/LoadingScreen/Container"));
    }
    EXPECT_EQ(world.logLinesContaining("is not a number"), 3u);
}

// A list of its own: the shipped menu's has five buttons.
std::string listScene(int32_t numberOfLevels) {
    // Doubled braces are literal braces to fmt. The argument fills both NumberOfLevels and the
    // only ModeLevels entry, so the two agree and the list has a single mode.
    return fmt::format(R"({{"objects": [
        {{"name": "Store", "components": [{{"type": "DataController"}}]}},
        {{"name": "Events", "components": [{{"type": "EventSystem"}}]}},
        {{"name": "Grid", "components": [{{"type": "RectTransform"}}]}},
        {{"name": "List", "components": [{{"type": "LevelSelection", "fields": {{"NumberOfLevels": {0},
            "ModeLevels": [{0}], "buttonPrefab": "MENU/LevelButton", "panelToAttachButtonsTo": "@Grid"}}}}]}}]}})",
                       numberOfLevels);
}

TEST_F(LevelSelectionTest, AnEmptyListWritesNothingAndAOneButtonListStillSetsTheLevel) {
    // Neither 3 nor 7 is a default, so any write by the empty list would be seen.
    world.store().setInt("M0lastSelectedLevel", 3);
    ApplicationController::SelectedLevel = 7;
    world.sceneFromJson(listScene(0));
    world.step();
    levels().UnlockingLevel();
    EXPECT_EQ(world.store().getInt("M0lastSelectedLevel"), 3);
    EXPECT_EQ(ApplicationController::SelectedLevel, 7);

    // The store and the static still hold 3 and 7 here, so the zeros expected below cannot be
    // leftover defaults.
    world.sceneFromJson(listScene(1), "One");
    world.step();
    levels().UnlockingLevel();
    EXPECT_TRUE(levels().button[0]->getComponent<OnButtonClick>()->SelectionImage->activeSelf());
    EXPECT_EQ(world.store().getInt("M0lastSelectedLevel"), 0) << "no button evaluated, so nothing found open";
    EXPECT_EQ(ApplicationController::SelectedLevel, 0);
}

TEST_F(LevelSelectionTest, AListThatCannotHoldAModeIsRefusedAtLoad) {
    // The upper bound is inclusive: the first entry, 3, equals NumberOfLevels and passes, and only
    // the 4 at index 1 is refused.
    EXPECT_NE(world.loadErrorOfComponent("LevelSelection", R"({"NumberOfLevels": 3, "ModeLevels": [3, 4]})")
                  .find("ModeLevels[1]: 4 is outside 0..NumberOfLevels (3)"),
              std::string::npos);
    EXPECT_NE(world.loadErrorOfComponent("LevelSelection", R"({"NumberOfLevels": -1})").find("NumberOfLevels: -1"),
              std::string::npos);
}

} // namespace
