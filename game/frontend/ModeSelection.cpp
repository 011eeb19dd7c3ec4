/*
 * Turns a press on a mode button into a prepared level list. SelectMode() sets up the grid, stores
 * the mode, shows the buttons that mode needs and ends in PlayBtnClick(), which refreshes the
 * locks and opens the list's panel through MainMenuManager. PlayBtnClick() can also be bound on
 * its own, and then works with whatever mode is already stored.
 */
#include "game/frontend/ModeSelection.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenuManager.h"
#include "game/progress/DataController.h"

#include <cstddef>

namespace game {

void ModeSelection::describe(engine::TypeBuilder<ModeSelection>& b) {
    b.runtime("mainMenuManager", &ModeSelection::mainMenuManager)
        .field("levelSelection", &ModeSelection::levelSelection)
        .runtime("ModeLevelsLength", &ModeSelection::ModeLevelsLength)
        .operation("SelectMode", &ModeSelection::SelectMode)
        .operation("PlayBtnClick", &ModeSelection::PlayBtnClick);
}

void ModeSelection::start() { mainMenuManager = MainMenuManager::Instance(); }

void ModeSelection::SelectMode(int32_t ModeNum) {
    LevelSelection* list = engine::ComponentFaults::reach(*this, levelSelection, "levelSelection");
    if (!list) return;
    if (ModeNum < 0 || static_cast<std::size_t>(ModeNum) >= list->ModeLevels.size()) {
        engine::ComponentFaults::warnOnce(*this, "ModeNum", "mode {} has no levels in the level list ({} modes); no mode chosen",
                                          ModeNum, list->ModeLevels.size());
        return;
    }
    layOutGrid(*list, ModeNum);
    ModeLevelsLength = list->ModeLevels[static_cast<std::size_t>(ModeNum)];
    // Must be stored before PlayBtnClick() runs, because UnlockingLevel() marks levels open or
    // locked for the current mode.
    DataController::lastSelectedGameMode(ModeNum);
    // With 10 buttons and a mode of 5 levels, indices 0 to 4 are shown and 5 to 9 hidden. Every
    // button is set each time, so a switch to a longer mode brings hidden ones back.
    for (std::size_t i = 0; i < list->button.size(); ++i)
        if (engine::SceneObject* level = list->button[i].get())
            level->setActive(static_cast<int32_t>(i) < ModeLevelsLength);
    PlayBtnClick();
}

void ModeSelection::PlayBtnClick() {
    if (LevelSelection* list = engine::ComponentFaults::reach(*this, levelSelection, "levelSelection")) list->UnlockingLevel();
    // A mode chosen in the frame its panel opened comes before this component's first frame.
    if (!mainMenuManager) mainMenuManager = MainMenuManager::Instance();
    if (MainMenuManager* menu = engine::ComponentFaults::reach(*this, mainMenuManager, "mainMenuManager"))
        menu->MainMenuBackBtnClick(kLevelListPanel);
}

void ModeSelection::layOutGrid(LevelSelection& list, int32_t ModeNum) {
    if (ModeNum != 0 && ModeNum != 1) return;
    engine::SceneObject* panel = engine::ComponentFaults::reach(*this, list.panelToAttachButtonsTo, "levelSelection.panelToAttachButtonsTo");
    engine::ui::GridLayoutGroup* grid = panel ? panel->getComponent<engine::ui::GridLayoutGroup>() : nullptr;
    // A missing panel or grid only skips the layout; SelectMode() still goes on to choose the
    // mode.
    if (!grid) return;
    grid->constraintCount(ModeNum == 1 ? 2 : 3);
}

} // namespace game
