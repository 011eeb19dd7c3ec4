/*
 * Builds the engine's window-facing systems in order: WindowSystem takes the opened window first,
 * because RenderSystem is constructed from the window it gives back.
 */
#include "engine/render/Presentation.h"

#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenshotKey.h"
#include "engine/ui/UiPointerInput.h"

namespace engine {

std::string Presentation::addTo(Engine& engine, const Window::Settings& settings) {
    Window::Opening opening = Window::open(settings);
    // Returning before the first add is what leaves the engine untouched on failure.
    if (!opening.window) return opening.whyNot;
    auto& window = engine.add<WindowSystem>(std::move(opening.window));
    engine.add<RenderSystem>(window.window(), engine.config().contentDir);
    engine.add<ScreenshotKey>(engine.config().dataDir / "screenshots");
    engine.add<ui::UiPointerInput>();
    return {};
}

} // namespace engine
