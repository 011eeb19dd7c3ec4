#pragma once

#include "engine/core/FolderResolver.h"

#include <glm/vec4.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GlTexture;

// Textures by resource path: "GROUND/Grid" is <content>/textures/GROUND/Grid.png (PNG, JPEG
// or anything else stb_image reads). Each is read once; one that cannot be read, or whose path
// leads out of the folder, is logged once and stays missing. A sprite drawn sliced keeps its
// border beside it, "GROUND/Grid.json": {"border": [left, bottom, right, top]} in its pixels.
// Needs a current GL context.
class TextureLibrary {
public:
    explicit TextureLibrary(const std::filesystem::path& contentDir);
    ~TextureLibrary();

    // The texture, or null when it cannot be read.
    const GlTexture* find(std::string_view resourcePath);
    // The sprite's border (left, bottom, right, top, in its pixels), or none when the sprite or
    // its border file cannot be read or the border does not fit the sprite (logged once).
    std::optional<glm::vec4> spriteBorder(std::string_view resourcePath);
    // Frees every texture (before the context goes).
    void clear();

private:
    FolderResolver folder_;
    std::map<std::string, std::unique_ptr<GlTexture>, std::less<>> textures_;
    std::map<std::string, std::optional<glm::vec4>, std::less<>> borders_;
};

} // namespace engine
