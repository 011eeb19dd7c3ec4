/*
 * Loads fonts on first request and keeps the outcome by resource path. find looks in the map, has
 * read open the file on a miss, and stores what came back, null included, so a failure is neither
 * retried nor logged again.
 */
#include "engine/render/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/TrueTypeFont.h"

namespace engine {

FontLibrary::FontLibrary(const std::filesystem::path& contentDir, std::filesystem::path defaultFontFile)
    : folder_(contentDir / "fonts"), defaultFontFile_(std::move(defaultFontFile)) {}

// Defined here because unique_ptr needs the complete TrueTypeFont to delete it.
FontLibrary::~FontLibrary() = default;

void FontLibrary::setDefaultFontFile(std::filesystem::path file) {
    defaultFontFile_ = std::move(file);
    // Destroys the loaded default font, so pointers find returned for "" must not be used
    // afterwards.
    fonts_.erase(std::string());
}

std::unique_ptr<TrueTypeFont> FontLibrary::read(std::string_view resourcePath, std::string& error) const {
    const std::filesystem::path file = resourcePath.empty() ? defaultFontFile_ : folder_.resolve(resourcePath, ".ttf", error);
    if (file.empty()) {
        error = ": " + error;
        return nullptr;
    }
    auto font = TrueTypeFont::load(file, error);
    if (!font) error = " from " + file.string() + ": " + error;
    return font;
}

const TrueTypeFont* FontLibrary::find(std::string_view resourcePath) {
    // A found entry may hold null, the mark of an earlier failure.
    if (const auto found = fonts_.find(resourcePath); found != fonts_.end()) return found->second.get();
    std::string error;
    auto font = read(resourcePath, error);
    if (!font) {
        const std::string name = resourcePath.empty() ? std::string("the default font") : "font '" + std::string(resourcePath) + "'";
        Log::error("{} could not be read{}; its texts draw as boxes", name, error);
    }
    return fonts_.emplace(std::string(resourcePath), std::move(font)).first->second.get();
}

} // namespace engine
