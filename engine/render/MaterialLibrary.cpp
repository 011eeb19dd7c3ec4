/*
 * Turns resource paths into shared materials: a cached one is returned at once, otherwise the path
 * is resolved to a file, parsed into a fresh material and cached only when that succeeds. A
 * failure is logged and gives null but is not remembered, so the next request for that path tries
 * again. The library owns the materials; callers hold plain pointers that last no longer than it
 * does.
 */
#include "engine/render/MaterialLibrary.h"

#include "engine/core/FolderResolver.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace engine {
namespace {

// [r, g, b, a] as four finite numbers.
bool readColor(const nlohmann::json& value, glm::vec4& out) {
    if (!value.is_array() || value.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return false;
        out[static_cast<glm::length_t>(i)] = value[i].get<float>();
    }
    return true;
}

} // namespace

MaterialLibrary::MaterialLibrary(const std::filesystem::path& contentDir) : folder_(contentDir / "materials") {}

// Defined here because the header only forward-declares Material, and destroying the map's
// unique_ptrs needs the complete type.
MaterialLibrary::~MaterialLibrary() = default;

Material* MaterialLibrary::load(std::string_view path) {
    if (const auto found = materials_.find(path); found != materials_.end()) return found->second.get();
    std::string error;
    const auto file = folder_.resolve(path, ".json", error);
    if (file.empty()) {
        Log::error("material {}", error);
        return nullptr;
    }
    auto material = std::make_unique<Material>(std::string(path));
    // A fault found midway leaves the material half filled; it is still local here, so returning
    // discards it and nobody sees it.
    if (error = read(file, *material); !error.empty()) {
        Log::error("material '{}' could not be loaded: {}", path, error);
        return nullptr;
    }
    // Taken before the move empties the unique_ptr. The material itself stays where it is on the
    // heap.
    Material* loaded = material.get();
    materials_.emplace(std::string(path), std::move(material));
    return loaded;
}

std::string MaterialLibrary::read(const std::filesystem::path& file, Material& material) const {
    std::ifstream in(file);
    if (!in) return fmt::format("{} cannot be read", file.string());
    // The false turns off parse exceptions, so bad syntax comes back as a discarded value to test.
    const auto data = nlohmann::json::parse(in, nullptr, false);
    if (data.is_discarded()) return fmt::format("{} is not valid JSON", file.string());
    if (!data.is_object() || !data.contains("colors") || !data["colors"].is_object())
        return fmt::format("{}: expected an object with a \"colors\" object", file.string());
    for (const auto& [name, value] : data["colors"].items()) {
        glm::vec4 rgba{1.0f};
        if (!readColor(value, rgba)) return fmt::format("{}: colors.{}: expected [r, g, b, a] numbers", file.string(), name);
        material.setColor(name, rgba);
    }
    // A texture that cannot be read shows at draw time (magenta and a log line), not here:
    // the material itself is sound.
    if (data.contains("textures")) {
        if (!data["textures"].is_object()) return fmt::format("{}: \"textures\" must be an object", file.string());
        for (const auto& [name, value] : data["textures"].items()) {
            if (!value.is_string()) return fmt::format("{}: textures.{}: expected a resource path", file.string(), name);
            if (auto outside = FolderResolver::outsideFault(value.get<std::string>(), FolderResolver::kContentFolder); !outside.empty())
                return fmt::format("{}: textures.{}: {}", file.string(), name, outside);
            material.setTexture(name, value.get<std::string>());
        }
    }
    return {};
}

} // namespace engine
