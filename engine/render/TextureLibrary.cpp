/*
 * Loads textures on demand and remembers the outcome of each request, good or bad. find() looks in
 * the map first; on a miss it resolves the path to a file, decodes and flips the pixels, and
 * stores the resulting texture under the requested path.
 */
#include "engine/render/TextureLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/GlTexture.h"

#include <stb_image.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

std::unique_ptr<GlTexture> readTexture(const std::filesystem::path& file, std::string& error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for four bytes a pixel whatever the file holds; the row size below
    // relies on it.
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return nullptr;
    }
    // Files store the top row first; GL wants the bottom row first.
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> flipped(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + static_cast<std::size_t>(height - 1 - y) * row, pixels + static_cast<std::size_t>(y) * row, row);
    stbi_image_free(pixels);
    return std::make_unique<GlTexture>(glm::ivec2(width, height), flipped.data());
}

} // namespace

TextureLibrary::TextureLibrary(const std::filesystem::path& contentDir) : folder_(contentDir / "textures") {}

TextureLibrary::~TextureLibrary() = default;

// Pointers handed out by find() dangle after this. Failed entries go too, so the next find() tries
// their files again.
void TextureLibrary::clear() { textures_.clear(); }

const GlTexture* TextureLibrary::find(std::string_view resourcePath) {
    if (const auto found = textures_.find(resourcePath); found != textures_.end()) return found->second.get();
    std::string error;
    std::unique_ptr<GlTexture> texture;
    if (const auto file = folder_.resolve(resourcePath, ".png", error); file.empty())
        Log::error("texture {}", error);
    else if (texture = readTexture(file, error); !texture)
        Log::error("texture '{}' could not be read from {}: {}", resourcePath, file.string(), error);
    // A failure is stored as null, which keeps later calls from reading and logging again.
    return textures_.emplace(std::string(resourcePath), std::move(texture)).first->second.get();
}

} // namespace engine
