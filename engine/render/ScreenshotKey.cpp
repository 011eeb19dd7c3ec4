/*
 * Notes an F12 press and takes the shot when the frame ends. keyChanged only sets wanted_;
 * endFrame clears it and writes the file, so several presses within a frame make one shot. Without
 * a WindowSystem, start registers nothing.
 */
#include "engine/render/ScreenshotKey.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ScreenshotKey::start() {
    if (auto* window = Engine::current().get<WindowSystem>()) window->addListener(*this);
}

void ScreenshotKey::shutdown() {
    if (auto* window = Engine::current().get<WindowSystem>()) window->removeListener(*this);
}

void ScreenshotKey::keyChanged(KeyCode key, bool down) {
    if (key == KeyCode::F12 && down) wanted_ = true;
}

void ScreenshotKey::endFrame() {
    if (!wanted_) return;
    // Cleared before the renderer is looked up, so a press with no renderer is dropped and not
    // retried each frame.
    wanted_ = false;
    auto* renderer = Engine::current().get<RenderSystem>();
    if (!renderer) return;
    const auto file = folder_.nextNumbered("screen");
    const std::string why = ScreenshotFolder::capture(*renderer, file);
    if (why.empty()) Log::info("screenshot saved to {}", file.string());
    else Log::error("screenshot not saved: {}", why);
}

} // namespace engine
