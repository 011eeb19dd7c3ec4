/*
 * Turns a flag or a direct OnTake call into a screenshot file. update polls the flag and builds a
 * numbered name; OnTake checks the name, gets a free file from the screenshot key's folder and
 * captures into it. A step that fails is logged and ends the call.
 */
#include "game/util/VomaridScreenShoot.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenshotKey.h"
#include "engine/scene/TypeBuilder.h"

#include <filesystem>

namespace game {
namespace {

// A plain file name: no folder part, nothing that climbs out of the folder.
bool plainName(const std::string& name) {
    // Both kinds of slash are refused on every platform, even where a backslash would be legal in
    // a file name.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

} // namespace

void VomaridScreenShoot::describe(engine::TypeBuilder<VomaridScreenShoot>& b) {
    b.field("filePath", &VomaridScreenShoot::filePath)
        .field("oneShoot", &VomaridScreenShoot::oneShoot)
        .runtime("count", &VomaridScreenShoot::count)
        .operation("OnTake", &VomaridScreenShoot::OnTake);
}

void VomaridScreenShoot::update() {
    if (!oneShoot) return;
    // Cleared before the shot, so setting the flag once gives one attempt, even if that attempt
    // fails.
    oneShoot = false;
    OnTake("screen_" + std::to_string(count));
    // Advances after a failed shot too, so the numbers on disk can have gaps.
    ++count;
}

void VomaridScreenShoot::OnTake(std::string filename) {
    if (!plainName(filename)) {
        engine::Log::error("screenshot refused: '{}' is not a plain file name", filename);
        return;
    }
    auto* renderer = engine::Engine::current().get<engine::RenderSystem>();
    // The window's screenshot key holds the run's screenshot folder; without a window nothing is drawn.
    auto* key = engine::Engine::current().get<engine::ScreenshotKey>();
    if (!renderer || !key) {
        engine::Log::info("screenshot {} not taken: nothing is rendered", filename);
        return;
    }
    std::string why;
    // An empty path means no file was chosen, with the reason left in why.
    const std::filesystem::path file = key->folder().freeFile(filePath, filename, why);
    if (file.empty()) {
        engine::Log::error("screenshot {} refused: {}", filename, why);
        return;
    }
    if (why = engine::ScreenshotFolder::capture(*renderer, file); !why.empty())
        engine::Log::error("screenshot {} not taken: {}", file.string(), why);
}

} // namespace game
