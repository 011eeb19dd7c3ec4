#include "engine/render/TextureLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/GlTexture.h"
#include "engine/render/NineSlice.h"

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

std::unique_ptr<GlTexture> readTexture(const std::filesystem::path& file, std::string& error) {
    int width = 0;
    int height = 0;
    int channels = 0;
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

// The border a sprite's border file gives, or why it gives none.
std::optional<glm::vec4> readBorder(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{} is missing or cannot be read", file.string());
        return std::nullopt;
    }
    const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    const nlohmann::json* border = data.is_object() && data.contains("border") ? &data["border"] : nullptr;
    if (!border || !border->is_array() || border->size() != 4 ||
        !std::all_of(border->begin(), border->end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        error = fmt::format("{} does not hold {{\"border\": [left, bottom, right, top]}}", file.string());
        return std::nullopt;
    }
    return glm::vec4((*border)[0].get<float>(), (*border)[1].get<float>(), (*border)[2].get<float>(), (*border)[3].get<float>());
}

} // namespace

TextureLibrary::TextureLibrary(const std::filesystem::path& contentDir) : folder_(contentDir / "textures") {}

TextureLibrary::~TextureLibrary() = default;

void TextureLibrary::clear() {
    textures_.clear();
    borders_.clear();
}

const GlTexture* TextureLibrary::find(std::string_view resourcePath) {
    if (const auto found = textures_.find(resourcePath); found != textures_.end()) return found->second.get();
    std::string error;
    std::unique_ptr<GlTexture> texture;
    if (const auto file = folder_.resolve(resourcePath, ".png", error); file.empty())
        Log::error("texture {}", error);
    else if (texture = readTexture(file, error); !texture)
        Log::error("texture '{}' could not be read from {}: {}", resourcePath, file.string(), error);
    return textures_.emplace(std::string(resourcePath), std::move(texture)).first->second.get();
}

std::optional<glm::vec4> TextureLibrary::spriteBorder(std::string_view resourcePath) {
    if (const auto found = borders_.find(resourcePath); found != borders_.end()) return found->second;
    std::optional<glm::vec4> border;
    if (const GlTexture* sprite = find(resourcePath)) {
        std::string error;
        if (const auto file = folder_.resolve(resourcePath, ".json", error); !file.empty()) border = readBorder(file, error);
        if (border) error = NineSlice::borderFault(*border, sprite->size());
        if (!error.empty()) {
            Log::error("sprite '{}' has no usable border ({}); it is drawn stretched whole", resourcePath, error);
            border.reset();
        }
    }
    return borders_.emplace(std::string(resourcePath), border).first->second;
}

} // namespace engine
