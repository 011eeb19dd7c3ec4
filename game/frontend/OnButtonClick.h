#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

class DataController;
class LevelSelection;
class LoadingController;

// A level button of the level list: a click starts the level its label shows, through the
// loading screen into the gameplay scene.
class OnButtonClick : public engine::Component {
public:
    // After the loading screen's delay the menu is gone already; the unload is only a fallback.
    static constexpr float kUnloadAfterLoading = 2.0f;

    engine::Ref<LoadingController> loadingController;
    engine::Ref<LevelSelection> levelSelection;
    engine::Ref<DataController> dataController;
    engine::Ref<engine::SceneObject> Lock;
    // The highlight, switched by the level list.
    engine::Ref<engine::SceneObject> SelectionImage;

    static void describe(engine::TypeBuilder<OnButtonClick>& b);

    void start() override;

    // Records the level on the label as the one to play and the mode's remembered level, then
    // hands over to the loading screen. A label that is not a number records nothing.
    void OnClick();
    void UnloadMainMenu();
};

} // namespace game
