/*
 * Leads from a level button to the gameplay scene. start() looks up the shared controllers and
 * attaches OnClick() to the button on the same object. OnClick() takes the level number from the
 * button's own label, records it and leaves the scene change to LoadingController, with
 * UnloadMainMenu() queued for later.
 */
#include "game/frontend/OnButtonClick.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/LoadingController.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"
#include "game/progress/Scenes.h"

#include <charconv>
#include <optional>
#include <string>

namespace game {
namespace {

// The whole text as a decimal number, or nothing.
std::optional<int32_t> decimal(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12a" yields 12 but leaves stop
    // short of end and is refused. A leading space or plus sign and a number too large for int32_t
    // are refused as well, while "-3" is accepted.
    if (text.empty() || fault != std::errc() || stop != end) return std::nullopt;
    return value;
}

} // namespace

void OnButtonClick::describe(engine::TypeBuilder<OnButtonClick>& b) {
    b.runtime("loadingController", &OnButtonClick::loadingController)
        .runtime("levelSelection", &OnButtonClick::levelSelection)
        .runtime("dataController", &OnButtonClick::dataController)
        .field("Lock", &OnButtonClick::Lock)
        .field("SelectionImage", &OnButtonClick::SelectionImage)
        .operation("OnClick", &OnButtonClick::OnClick)
        .operation("UnloadMainMenu", &OnButtonClick::UnloadMainMenu);
}

void OnButtonClick::start() {
    loadingController = LoadingController::instance();
    levelSelection = LevelSelection::instance;
    dataController = DataController::instance();
    if (engine::ui::Button* press = getComponent<engine::ui::Button>())
        press->onClick.attach(this, &OnButtonClick::OnClick);
    else
        engine::ComponentFaults::warnOnce(*this, "Button", "no button on the level button; it cannot start its level");
}

void OnButtonClick::OnClick() {
    // The label is found by its position among the children, so the button prefab must keep its
    // number text at index kNumberLabel.
    engine::SceneObject* label = sceneObject().child(LevelSelection::kNumberLabel);
    engine::ui::Text* text = label ? label->getComponent<engine::ui::Text>() : nullptr;
    const std::optional<int32_t> level = text ? decimal(text->text) : std::nullopt;
    if (!level) {
        engine::Log::error("OnButtonClick on {}: the level label '{}' is not a number; no level started", sceneObject().name(),
                           text ? text->text : std::string());
        return;
    }
    engine::Log::info("{}", *level);
    // Both records are made before the loading screen is checked, so the choice stays stored even
    // when no scene change follows.
    ApplicationController::SelectedLevel = *level;
    DataController::lastSelectedLevel(*level);
    LoadingController* loading = engine::ComponentFaults::reach(*this, loadingController, "loadingController");
    if (!loading) return;
    loading->DisplayLoading(Scenes::GamePlay);
    // With a TimeToLoad of 3, the scene load is due after 3 seconds and this call after 5, so the
    // unload cannot come ahead of the load.
    invoke(&OnButtonClick::UnloadMainMenu, loading->TimeToLoad + kUnloadAfterLoading);
}

void OnButtonClick::UnloadMainMenu() { engine::Engine::current().scenes().unloadSceneAsync(engine::enumName(Scenes::MainMenu)); }

} // namespace game
