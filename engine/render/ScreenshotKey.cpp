#include "engine/render/ScreenshotKey.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/RenderSystem.h"

#include <string>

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

std::filesystem::path ScreenshotKey::nextFile() const {
    for (int n = 0;; ++n) {
        auto file = folder_ / ("screen_" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(file)) return file;
    }
}

void ScreenshotKey::endFrame() {
    if (!wanted_) return;
    wanted_ = false;
    auto* renderer = Engine::current().get<RenderSystem>();
    if (!renderer) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const auto file = nextFile();
    const std::string why = renderer->capture(file);
    if (why.empty()) Log::info("screenshot saved to {}", file.string());
    else Log::error("screenshot not saved: {}", why);
}

} // namespace engine
