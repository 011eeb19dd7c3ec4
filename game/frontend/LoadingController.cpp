/*
 * Covers a change of scene: DisplayLoading() turns the overlay on and starts LoadScene() as a
 * routine, which waits and then loads the target by name. Callers reach the component through
 * instance(), which searches the loaded scenes again whenever the cached reference is empty.
 */
#include "game/frontend/LoadingController.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/SceneManager.h"

namespace game {

void LoadingController::describe(engine::TypeBuilder<LoadingController>& b) {
    b.field("ContainerGo", &LoadingController::ContainerGo)
        .field("TimeToLoad", &LoadingController::TimeToLoad)
        .operation("DisplayLoading", &LoadingController::DisplayLoading)
        .operation("LoadScene", &LoadingController::LoadScene);
}

LoadingController* LoadingController::instance() {
    if (!Instance) Instance = engine::Engine::current().findFirst<LoadingController>();
    return Instance.get();
}

void LoadingController::DisplayLoading(Scenes s) {
    // Without its screen the scene still loads, unseen.
    if (engine::SceneObject* screen = engine::ComponentFaults::reach(*this, ContainerGo, "ContainerGo"))
        screen->setActive(true);
    startRoutine(LoadScene(s));
}

engine::Routine LoadingController::LoadScene(Scenes _scene) {
    co_await engine::seconds(TimeToLoad);
    // The scene is looked up by its enumerator's name, so renaming a Scenes value means renaming
    // the scene too.
    engine::Engine::current().scenes().loadScene(engine::enumName(_scene), engine::LoadSceneMode::Single);
}

} // namespace game
