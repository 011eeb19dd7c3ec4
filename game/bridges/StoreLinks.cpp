/*
 * Reads two strings from a JSON settings file and forms store addresses from them. load finds the
 * file under the content folder, parses it and takes each value through textOf. A failed step is
 * logged and leaves empty strings, so callers get an object in these cases too.
 */
#include "game/bridges/StoreLinks.h"

#include "engine/core/FolderResolver.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace game {
namespace {

std::string textOf(const nlohmann::json& settings, const char* key, const std::string& file) {
    const auto found = settings.find(key);
    if (found != settings.end() && found->is_string()) return found->get<std::string>();
    engine::Log::error("store links {}: \"{}\" is missing or not a string", file, key);
    return {};
}

} // namespace

StoreLinks StoreLinks::load() {
    std::string why;
    const engine::FolderResolver content(engine::Engine::current().config().contentDir);
    const std::filesystem::path file = content.resolve(kConfig, ".json", why);
    if (file.empty()) {
        engine::Log::error("store links: {}", why);
        return {};
    }
    std::ifstream in(file);
    // With exceptions off, a file that cannot be opened or parsed gives a discarded value. That is
    // not an object, so the one check below covers it along with valid JSON of another kind, such
    // as an array.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object()) {
        engine::Log::error("store links {}: missing or not a JSON object", file.string());
        return {};
    }
    return {textOf(settings, "storeBase", file.string()), textOf(settings, "developerId", file.string())};
}

// The path brings its own leading slash, so storeBase is expected without one at its end.
std::string StoreLinks::appPage(std::string_view identifier) const {
    return fmt::format("{}/store/apps/details?id={}", storeBase, identifier);
}

std::string StoreLinks::developerPage() const {
    return developerId.empty() ? std::string() : fmt::format("{}/store/apps/dev?id={}", storeBase, developerId);
}

} // namespace game
