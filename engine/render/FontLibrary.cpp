#include "engine/render/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/TrueTypeFont.h"

namespace engine {

FontLibrary::FontLibrary(std::filesystem::path contentDir, std::filesystem::path defaultFontFile)
    : contentDir_(std::move(contentDir)), defaultFontFile_(std::move(defaultFontFile)) {}

FontLibrary::~FontLibrary() = default;

std::filesystem::path FontLibrary::fileOf(std::string_view resourcePath) const {
    if (resourcePath.empty()) return defaultFontFile_;
    return contentDir_ / "fonts" / (std::string(resourcePath) + ".ttf");
}

void FontLibrary::setDefaultFontFile(std::filesystem::path file) {
    defaultFontFile_ = std::move(file);
    fonts_.erase(std::string());
}

const TrueTypeFont* FontLibrary::find(std::string_view resourcePath) {
    if (const auto found = fonts_.find(resourcePath); found != fonts_.end()) return found->second.get();
    const std::filesystem::path file = fileOf(resourcePath);
    std::string error;
    auto font = TrueTypeFont::load(file, error);
    if (!font) {
        const std::string name = resourcePath.empty() ? std::string("the default font") : "font '" + std::string(resourcePath) + "'";
        Log::error("{} could not be read from {}: {}; its texts draw as boxes", name, file.string(), error);
    }
    return fonts_.emplace(std::string(resourcePath), std::move(font)).first->second.get();
}

} // namespace engine
