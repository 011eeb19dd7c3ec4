#include "game/frontend/ExitController.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "game/frontend/MainMenuManager.h"

namespace game {

void ExitController::describe(engine::TypeBuilder<ExitController>& b) {
    b.runtime("mainMenuManager", &ExitController::mainMenuManager)
        .operation("No", &ExitController::No)
        .operation("Yes", &ExitController::Yes);
}

void ExitController::start() { mainMenuManager = MainMenuManager::Instance(); }

void ExitController::No() {
    // A No pressed in the frame the panel opened comes before this component's first frame.
    if (!mainMenuManager) mainMenuManager = MainMenuManager::Instance();
    if (MainMenuManager* menu = engine::ComponentFaults::reach(*this, mainMenuManager, "mainMenuManager")) menu->BackBTnClik();
}

void ExitController::Yes() { engine::Engine::current().application().quit(); }

} // namespace game
