/*
 * Times the splash scene: start() schedules LoadScene() once, TimeToLoad seconds ahead, and that
 * call loads the main menu.
 */
#include "game/frontend/SplashLoadingController.h"

#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progress/Scenes.h"
#include "engine/scene/SceneManager.h"

namespace game {

void SplashLoadingController::describe(engine::TypeBuilder<SplashLoadingController>& b) {
    b.field("TimeToLoad", &SplashLoadingController::TimeToLoad)
        .operation("LoadScene", &SplashLoadingController::LoadScene);
}

void SplashLoadingController::start() { invoke(&SplashLoadingController::LoadScene, TimeToLoad); }

void SplashLoadingController::LoadScene() {
    // The name comes from the enumerator, so Scenes::MainMenu and the scene must stay named alike.
    engine::Engine::current().scenes().loadScene(engine::enumName(Scenes::MainMenu), engine::LoadSceneMode::Single);
}

} // namespace game
