/*
 * Keeps a material's colours and texture paths in two maps keyed by property name, and raises one
 * shared counter on each set, even when the new value equals the old. Lookups by string view build
 * no temporary string, because the maps compare transparently.
 */
#include "engine/render/Material.h"

namespace engine {

glm::vec4 Material::color(std::string_view name) const {
    const auto it = colors_.find(name);
    return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}

bool Material::hasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }

void Material::setColor(std::string_view name, glm::vec4 rgba) {
    if (const auto it = colors_.find(name); it != colors_.end()) it->second = rgba;
    else colors_.emplace(std::string(name), rgba);
    ++changes_;
}

const std::string& Material::texture(std::string_view name) const {
    // A reference needs something that outlives the call, so a miss returns this one shared empty
    // string.
    static const std::string none;
    const auto it = textures_.find(name);
    return it == textures_.end() ? none : it->second;
}

void Material::setTexture(std::string_view name, std::string resourcePath) {
    if (const auto it = textures_.find(name); it != textures_.end()) it->second = std::move(resourcePath);
    else textures_.emplace(std::string(name), std::move(resourcePath));
    ++changes_;
}

} // namespace engine
