#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TrueTypeFont;

// Fonts by resource path: "" is the default font (DejaVu Sans from Debian's fonts-dejavu-core),
// "MENU/Title" is <content>/fonts/MENU/Title.ttf. Each is read once; one that cannot be read
// is logged once and stays missing, and its texts draw as stand-in boxes.
class FontLibrary {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit FontLibrary(std::filesystem::path contentDir, std::filesystem::path defaultFontFile = kDefaultFontFile);
    ~FontLibrary();

    // The font, or null when it cannot be read.
    const TrueTypeFont* find(std::string_view resourcePath);
    // Where the font of a resource path is read from.
    std::filesystem::path fileOf(std::string_view resourcePath) const;
    // Reads the default font from file from now on (forgetting the one read before).
    void setDefaultFontFile(std::filesystem::path file);

private:
    std::filesystem::path contentDir_;
    std::filesystem::path defaultFontFile_;
    std::map<std::string, std::unique_ptr<TrueTypeFont>, std::less<>> fonts_;
};

} // namespace engine
