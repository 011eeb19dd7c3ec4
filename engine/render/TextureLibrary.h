#pragma once

#include "engine/core/FolderResolver.h"
#include "engine/render/GlTexture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Textures by resource path: "GROUND/Grid" is <content>/textures/GROUND/Grid.png (PNG, JPEG
// or anything else stb_image reads). Each is read once; one that cannot be read, or whose path
// leads out of the folder, is logged once and stays missing. A texture of lit surfaces is
// kept apart from the UI's picture of the same file: the first reads in linear light.
// Needs a current GL context.
class TextureLibrary {
public:
    explicit TextureLibrary(const std::filesystem::path& contentDir);
    ~TextureLibrary();

    // The texture, or null when it cannot be read; use: GlTexture::Use::Picture (the UI) or
    // SurfacePicture (lit surfaces).
    const GlTexture* find(std::string_view resourcePath, GlTexture::Use use = GlTexture::Use::Picture);
    // Frees every texture (before the context goes).
    void clear();

private:
    FolderResolver folder_;
    using Textures = std::map<std::string, std::unique_ptr<GlTexture>, std::less<>>;
    Textures pictures_;
    Textures surfaces_;
};

} // namespace engine
