#include "game/progress/ApplicationController.h"

#include "engine/loop/Engine.h"
#include "game/progress/DataController.h"

namespace game {

void ApplicationController::awake() { _instance = this; }

ApplicationController* ApplicationController::instance() {
    if (!_instance) _instance = engine::Engine::current().findFirst<ApplicationController>();
    return _instance.get();
}

int32_t ApplicationController::SelectedGameMode() { return DataController::lastSelectedGameMode(); }
void ApplicationController::SelectedGameMode(int32_t value) { DataController::lastSelectedGameMode(value); }
int32_t ApplicationController::LastSelectedLevel() { return DataController::lastSelectedLevel(); }
void ApplicationController::LastSelectedLevel(int32_t value) { DataController::lastSelectedLevel(value); }
int32_t ApplicationController::SelectedInventoryItem() { return DataController::lastSelectedInventoryItem(); }
void ApplicationController::SelectedInventoryItem(int32_t value) { DataController::lastSelectedInventoryItem(value); }

} // namespace game
