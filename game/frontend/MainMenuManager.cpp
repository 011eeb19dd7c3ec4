/*
 * Drives the menu with a stack of panels: start() puts the root at the bottom, openPanel() hides
 * the top and pushes another, and BackBTnClik() pops back to the one below. CanvasList is the
 * table that panel indices refer to, while _canvas holds the path taken, so a panel can be on it
 * more than once. The component also writes the coin balance at start and, when isUnlockFullGame
 * is set, schedules two methods that open all levels and vehicles through the progress store.
 */
#include "game/frontend/MainMenuManager.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/frontend/InventoryController.h"
#include "game/frontend/LevelSelection.h"
#include "game/progress/DataController.h"

#include <cstddef>
#include <string>

namespace game {

void MainMenuManager::describe(engine::TypeBuilder<MainMenuManager>& b) {
    b.field("CanvasList", &MainMenuManager::CanvasList)
        .runtime("_canvas", &MainMenuManager::_canvas)
        .field("CoinsText", &MainMenuManager::CoinsText)
        .field("isUnlockFullGame", &MainMenuManager::isUnlockFullGame)
        .operation("OnclickBtn", &MainMenuManager::OnclickBtn)
        .operation("MainMenuBackBtnClick", &MainMenuManager::MainMenuBackBtnClick)
        .operation("BackBTnClik", &MainMenuManager::BackBTnClik)
        .operation("UnlockAllLevels", &MainMenuManager::UnlockAllLevels)
        .operation("UnlockInventory", &MainMenuManager::UnlockInventory)
        .check([](const MainMenuManager& menu) {
            // An empty string reports no problem; start() takes index 0 as the bottom of the
            // stack.
            return menu.CanvasList.empty() ? std::string("CanvasList: the root panel (index 0) is missing") : std::string();
        });
}

MainMenuManager* MainMenuManager::Instance() {
    if (!_instance) _instance = engine::Engine::current().findFirst<MainMenuManager>();
    return _instance.get();
}

void MainMenuManager::start() {
    // The root panel is authored active; it only becomes the bottom of the stack.
    if (!CanvasList.empty()) _canvas.push_back(CanvasList.front());
    if (engine::ui::Text* text = engine::ComponentFaults::reach(*this, CoinsText, "CoinsText")) {
        // The balance is read once here; nothing else in this class refreshes the text.
        if (DataController* progress = DataController::instance())
            text->text = std::to_string(progress->coins());
        else
            engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; no balance to show");
    }
    if (isUnlockFullGame) {
        // Both calls run after the delay, not inside this start(), when other components of the
        // scene may not have started yet.
        invoke(&MainMenuManager::UnlockAllLevels, kUnlockDelay);
        invoke(&MainMenuManager::UnlockInventory, kUnlockDelay);
    }
}

void MainMenuManager::OnclickBtn(int32_t panelIndex) {
    openPanel(panelIndex);
    // The result of openPanel() is not looked at, so the banner is asked for even when the index
    // was refused.
    if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
}

void MainMenuManager::MainMenuBackBtnClick(int32_t PanelIndex) { openPanel(PanelIndex); }

// With panels 0, 2 and 5 on the stack, one press hides 5, pops it and shows 2; the next returns to
// 0, and a third does nothing.
void MainMenuManager::BackBTnClik() {
    // The root panel stays: a back press on it has nowhere to go.
    if (_canvas.size() < 2) return;
    // A top panel that no longer exists is still popped below, so its entry cannot block the way
    // back. The interstitial is chosen by the object's name, so renaming the "Settings" or "Exit"
    // panel changes when it is shown.
    if (engine::SceneObject* top = topPanel()) {
        // The interstitial only starts here; the panels change at once, behind it.
        if (top->name() == "Settings" || top->name() == "Exit")
            if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitialAd();
        top->setActive(false);
    }
    _canvas.pop_back();
    if (engine::SceneObject* below = topPanel()) below->setActive(true);
}

void MainMenuManager::UnlockAllLevels() {
    LevelSelection* levels = LevelSelection::instance.get();
    if (!levels) {
        engine::ComponentFaults::warnOnce(*this, "LevelSelection.instance", "no level list; no level unlocked");
        return;
    }
    DataController* progress = DataController::instance();
    if (!progress) {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; no level unlocked");
        return;
    }
    engine::Log::info("{} (LevelSelection)__instance", levels->sceneObject().name());
    engine::Log::info("{}___length", levels->ModeLevels.size());
    for (std::size_t mode = 0; mode < levels->ModeLevels.size(); ++mode) {
        // The mode is stored before its levels are unlocked, as SetUnlockLevel() is given only a
        // level id. After the loop the last mode index stays stored.
        DataController::lastSelectedGameMode(static_cast<int32_t>(mode));
        // Ids start at 0: ModeLevels of {10, 5} unlocks ids 0 to 9 for mode 0 and 0 to 4 for mode
        // 1.
        for (int32_t id = 0; id < levels->ModeLevels[mode]; ++id) progress->SetUnlockLevel(id);
    }
    // The buttons do not follow the store by themselves here, so the list is refreshed once all
    // modes are done.
    levels->UnlockingLevel();
}

void MainMenuManager::UnlockInventory() {
    InventoryController* inventory = garage();
    if (!inventory) {
        engine::ComponentFaults::warnOnce(*this, "InventoryController.instance", "no garage; no vehicle unlocked");
        return;
    }
    DataController* progress = DataController::instance();
    if (!progress) {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; no vehicle unlocked");
        return;
    }
    // A vehicle's id is its position in Items, so the order of that list decides which stored
    // entry belongs to which vehicle.
    for (std::size_t id = 0; id < inventory->Items.size(); ++id) progress->SetUnlockInventoryItem(static_cast<int32_t>(id));
    inventory->showOwned(true);
}

// When several panels hold a garage, the first in CanvasList order is used; null means that none
// was found.
InventoryController* MainMenuManager::garage() const {
    if (InventoryController* woken = InventoryController::instance.get()) return woken;
    // A panel never opened has not woken its components, so the instance is still empty.
    for (const engine::Ref<engine::SceneObject>& panel : CanvasList)
        if (panel)
            if (InventoryController* found = panel->getComponentInChildren<InventoryController>(true)) return found;
    return nullptr;
}

engine::SceneObject* MainMenuManager::topPanel() const { return _canvas.empty() ? nullptr : _canvas.back().get(); }

// Both checks come before any change, so a refused index or a missing panel leaves the visible
// panel and the stack untouched.
bool MainMenuManager::openPanel(int32_t panelIndex) {
    if (panelIndex < 0 || static_cast<std::size_t>(panelIndex) >= CanvasList.size()) {
        engine::ComponentFaults::warnOnce(*this, "CanvasList", "no panel {} ({} panels); the menu stays as it is", panelIndex,
                                          CanvasList.size());
        return false;
    }
    const engine::Ref<engine::SceneObject>& panel = CanvasList[static_cast<std::size_t>(panelIndex)];
    engine::SceneObject* shown = engine::ComponentFaults::reach(*this, panel, {"CanvasList", static_cast<std::size_t>(panelIndex)});
    if (!shown) return false;
    // Hiding comes before showing: if the requested panel is already on top, it ends up active,
    // whereas the reverse order would leave it hidden.
    if (engine::SceneObject* top = topPanel()) top->setActive(false);
    _canvas.push_back(panel);
    shown->setActive(true);
    return true;
}

} // namespace game
