#include "engine/render/MaterialLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace engine {
namespace {

// The scene loader's rules for paths hold here too: no way out of the content folder.
bool safeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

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

MaterialLibrary::MaterialLibrary(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

MaterialLibrary::~MaterialLibrary() = default;

Material* MaterialLibrary::load(std::string_view path) {
    if (const auto found = materials_.find(path); found != materials_.end()) return found->second.get();
    if (!safeResourcePath(path)) {
        Log::error("material '{}' refused: not a path inside the content folder", path);
        return nullptr;
    }
    auto material = std::make_unique<Material>(std::string(path));
    const auto file = contentDir_ / "materials" / (std::string(path) + ".json");
    if (auto error = read(file, *material); !error.empty()) {
        Log::error("material '{}' could not be loaded: {}", path, error);
        return nullptr;
    }
    Material* loaded = material.get();
    materials_.emplace(std::string(path), std::move(material));
    return loaded;
}

std::string MaterialLibrary::read(const std::filesystem::path& file, Material& material) const {
    std::ifstream in(file);
    if (!in) return fmt::format("{} cannot be read", file.string());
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
            if (!value.is_string() || !safeResourcePath(value.get<std::string>()))
                return fmt::format("{}: textures.{}: expected a resource path inside the content folder", file.string(), name);
            material.setTexture(name, value.get<std::string>());
        }
    }
    return {};
}

} // namespace engine
