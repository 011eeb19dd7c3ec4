/*
 * Holds the current session's level in a static and passes game mode, remembered level and vehicle
 * straight to DataController, so those three have no copy here. The static accessors need no
 * controller object, while the two choice operations are called on one. Choose the mode before the
 * level, because the remembered level is filed under whichever mode is current at that moment.
 */
#include "game/progress/ApplicationController.h"

#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progress/DataController.h"

namespace game {

void ApplicationController::describe(engine::TypeBuilder<ApplicationController>& b) {
    b.staticField("SelectedLevel", &ApplicationController::SelectedLevel)
        .staticProperty<int32_t>("SelectedGameMode", &ApplicationController::SelectedGameMode,
                                 &ApplicationController::SelectedGameMode)
        .staticProperty<int32_t>("LastSelectedLevel", &ApplicationController::LastSelectedLevel,
                                 &ApplicationController::LastSelectedLevel)
        .staticProperty<int32_t>("SelectedInventoryItem", &ApplicationController::SelectedInventoryItem,
                                 &ApplicationController::SelectedInventoryItem)
        .operation("ChooseGameMode", &ApplicationController::ChooseGameMode)
        .operation("ChooseLevel", &ApplicationController::ChooseLevel);
}

void ApplicationController::awake() { _instance = this; }

ApplicationController* ApplicationController::instance() {
    // Searches only while the reference is empty and keeps what it finds, so a call made before
    // awake can still succeed.
    if (!_instance) _instance = engine::Engine::current().findFirst<ApplicationController>();
    return _instance.get();
}

int32_t ApplicationController::SelectedGameMode() { return DataController::lastSelectedGameMode(); }
void ApplicationController::SelectedGameMode(int32_t value) { DataController::lastSelectedGameMode(value); }
int32_t ApplicationController::LastSelectedLevel() { return DataController::lastSelectedLevel(); }
void ApplicationController::LastSelectedLevel(int32_t value) { DataController::lastSelectedLevel(value); }
int32_t ApplicationController::SelectedInventoryItem() { return DataController::lastSelectedInventoryItem(); }
void ApplicationController::SelectedInventoryItem(int32_t value) { DataController::lastSelectedInventoryItem(value); }

void ApplicationController::ChooseGameMode(int32_t mode) { SelectedGameMode(mode); }

void ApplicationController::ChooseLevel(int32_t level) {
    // After ChooseGameMode(1), ChooseLevel(4) sets SelectedLevel to 4 and stores 4 under
    // M1lastSelectedLevel.
    SelectedLevel = level;
    LastSelectedLevel(level);
}

} // namespace game
