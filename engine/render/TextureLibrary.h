#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GlTexture;

// Textures by resource path: "GROUND/Grid" is <content>/textures/GROUND/Grid.png (PNG, JPEG
// or anything else stb_image reads). Each is read once; one that cannot be read is logged
// once and stays missing. Needs a current GL context.
class TextureLibrary {
public:
    explicit TextureLibrary(std::filesystem::path contentDir);
    ~TextureLibrary();

    // The texture, or null when it cannot be read.
    const GlTexture* find(std::string_view resourcePath);
    // Frees every texture (before the context goes).
    void clear();

private:
    std::filesystem::path contentDir_;
    std::map<std::string, std::unique_ptr<GlTexture>, std::less<>> textures_;
};

} // namespace engine
