#pragma once

#include "engine/core/FolderResolver.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GlTexture;

// Textures by resource path: "GROUND/Grid" is <content>/textures/GROUND/Grid.png (PNG, JPEG
// or anything else stb_image reads). Each is read once; one that cannot be read, or whose path
// leads out of the folder, is logged once and stays missing. Needs a current GL context.
class TextureLibrary {
public:
    explicit TextureLibrary(const std::filesystem::path& contentDir);
    ~TextureLibrary();

    // The texture, or null when it cannot be read.
    const GlTexture* find(std::string_view resourcePath);
    // Frees every texture (before the context goes).
    void clear();

private:
    FolderResolver folder_;
    std::map<std::string, std::unique_ptr<GlTexture>, std::less<>> textures_;
};

} // namespace engine
