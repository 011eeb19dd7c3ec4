/*
 * Builds one numbered button per level from a prefab, then opens, locks and highlights them from
 * the stored progress. awake sizes the button list, start fills it with copies, and UnlockingLevel
 * refreshes it and has to run after both to have any effect. Button indices start at 0 while the
 * numbers on the labels start at 1. UnlockingLevel also writes the stored and the selected level,
 * so calling it changes more than the display.
 */
#include "game/frontend/LevelSelection.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingController.h"
#include "game/frontend/OnButtonClick.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace game {

// The check returns at the first bad value. With NumberOfLevels 10 and ModeLevels of 10 and 12,
// the message names ModeLevels[1], as a mode cannot have more levels than there are buttons.
void LevelSelection::describe(engine::TypeBuilder<LevelSelection>& b) {
    b.field("NumberOfLevels", &LevelSelection::NumberOfLevels)
        .field("ModeLevels", &LevelSelection::ModeLevels)
        .field("buttonPrefab", &LevelSelection::buttonPrefab)
        .field("panelToAttachButtonsTo", &LevelSelection::panelToAttachButtonsTo)
        .runtime("button", &LevelSelection::button)
        .runtime("_levelButtonsLength", &LevelSelection::_levelButtonsLength)
        .runtime("_lastSelectedLevel", &LevelSelection::_lastSelectedLevel)
        .operation("UnlockingLevel", &LevelSelection::UnlockingLevel)
        .check([](const LevelSelection& list) {
            if (list.NumberOfLevels < 0) return fmt::format("NumberOfLevels: {} is below 0", list.NumberOfLevels);
            for (std::size_t mode = 0; mode < list.ModeLevels.size(); ++mode)
                if (list.ModeLevels[mode] < 0 || list.ModeLevels[mode] > list.NumberOfLevels)
                    return fmt::format("ModeLevels[{}]: {} is outside 0..NumberOfLevels ({})", mode, list.ModeLevels[mode],
                                       list.NumberOfLevels);
            return std::string();
        });
}

// The list gets its full length here, with empty slots until start fills them. A negative count is
// raised to 0 first, because converting it to an unsigned size would ask for a huge list.
void LevelSelection::awake() {
    instance = this;
    button.assign(static_cast<std::size_t>(std::max(NumberOfLevels, 0)), {});
}

void LevelSelection::start() {
    _loadingController = LoadingController::instance();
    buildButtons();
}

// Without the prefab or the panel no button is made and the slots stay empty, which refreshButton
// handles by returning early.
void LevelSelection::buildButtons() {
    engine::SceneObject* original = engine::ComponentFaults::reach(*this, buttonPrefab, "buttonPrefab");
    engine::SceneObject* panel = engine::ComponentFaults::reach(*this, panelToAttachButtonsTo, "panelToAttachButtonsTo");
    if (!original || !panel) return;
    for (std::size_t i = 0; i < button.size(); ++i) {
        engine::SceneObject* copy = engine::Engine::current().resources().instantiate(*original, sceneObject().scene());
        // Stored even when the copy failed, so that slot i keeps standing for the level labelled i
        // + 1.
        button[i] = copy;
        if (!copy) continue;
        const std::string number = std::to_string(i + 1);
        copy->name(number);
        copy->setParent(panel, false);
        if (engine::SceneObject* label = copy->child(kNumberLabel); label && label->getComponent<engine::ui::Text>())
            label->getComponent<engine::ui::Text>()->text = number;
        else
            engine::ComponentFaults::warnOnce(*this, "buttonPrefab", "the level button has no number label (child {})", kNumberLabel);
        // Set after setParent, so that the position and scale are relative to the panel.
        copy->transform().localPosition(glm::vec3(0.0f));
        copy->transform().localScale(glm::vec3(1.0f));
    }
}

// The order matters: refreshing clears the old marks and finds _lastSelectedLevel, then the mark
// is placed by the level number stored so far, and after that the stored number is overwritten.
// Moving the write up would place the mark by the new number instead.
void LevelSelection::UnlockingLevel() {
    _levelButtonsLength = NumberOfLevels;
    if (_levelButtonsLength < 1) return;
    // Starts at the second button, so the first keeps the lock state it was built with.
    for (std::size_t i = 1; i < button.size(); ++i) refreshButton(i);
    if (engine::SceneObject* highlighted = buttonAfterLevel(DataController::lastSelectedLevel())) {
        if (OnButtonClick* level = highlighted->getComponent<OnButtonClick>())
            if (engine::SceneObject* mark = engine::ComponentFaults::reach(*this, level->SelectionImage, "button.SelectionImage"))
                mark->setActive(true);
    }
    DataController::lastSelectedLevel(_lastSelectedLevel);
    // Reads the number back from the store, so the selected level matches what the store holds.
    ApplicationController::SelectedLevel = DataController::lastSelectedLevel();
    if (engine::SceneObject* selected = buttonAfterLevel(DataController::lastSelectedLevel()))
        if (engine::ui::Button* target = selected->getComponent<engine::ui::Button>()) target->Select();
}

// Without a store the button is left untouched rather than locked.
void LevelSelection::refreshButton(std::size_t i) {
    engine::SceneObject* level = engine::ComponentFaults::reach(*this, button[i], {"button", i});
    if (!level) return;
    if (!_dataController) _dataController = DataController::instance();
    DataController* progress = engine::ComponentFaults::reach(*this, _dataController, "_dataController");
    if (!progress) return;
    const bool open = progress->GetUnlockLevel(static_cast<int32_t>(i));
    if (engine::ui::Button* press = level->getComponent<engine::ui::Button>()) press->interactable(open);
    if (engine::SceneObject* lock = level->child(kLockOverlay)) lock->setActive(!open);
    // The loop goes upwards, so the last open button decides: with buttons 1, 2 and 3 open the
    // value ends at 4. If none is open, the earlier value stays.
    if (open) _lastSelectedLevel = static_cast<int32_t>(i) + 1;
    if (OnButtonClick* click = level->getComponent<OnButtonClick>())
        if (engine::SceneObject* mark = click->SelectionImage.get()) mark->setActive(false);
}

// The level number is used directly as an index, which gives the button after that level: number 3
// leads to index 3, labelled 4. With ten buttons, number 10 is held at index 9, and a negative
// number at 0.
engine::SceneObject* LevelSelection::buttonAfterLevel(int32_t levelNumber) {
    if (button.empty()) return nullptr;
    // Once the last level has been started, or every level is open, the number runs past the
    // list: the last level keeps the highlight.
    const int32_t last = static_cast<int32_t>(button.size()) - 1;
    const auto index = static_cast<std::size_t>(std::clamp(levelNumber, 0, last));
    return engine::ComponentFaults::reach(*this, button[index], {"button", index});
}

} // namespace game
