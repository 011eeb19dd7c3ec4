#include "game/util/VomaridScreenShoot.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/TypeBuilder.h"

#include <filesystem>

namespace game {
namespace {

// A plain file name: no folder part, nothing that climbs out of the folder.
bool plainName(const std::string& name) {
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
    oneShoot = false;
    OnTake("screen_" + std::to_string(count));
    ++count;
}

void VomaridScreenShoot::OnTake(std::string filename) {
    if (!plainName(filename)) {
        engine::Log::error("screenshot refused: '{}' is not a plain file name", filename);
        return;
    }
    // The folder and the name are joined by the platform's own separator.
    const std::filesystem::path file = std::filesystem::path(filePath) / (filename + ".png");
    auto* renderer = engine::Engine::current().get<engine::RenderSystem>();
    if (!renderer) {
        engine::Log::info("screenshot {} not taken: nothing is rendered", file.string());
        return;
    }
    if (const std::string why = renderer->capture(file); !why.empty())
        engine::Log::error("screenshot {} not taken: {}", file.string(), why);
}

} // namespace game
