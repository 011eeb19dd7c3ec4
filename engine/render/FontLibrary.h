#pragma once

#include "engine/core/FolderResolver.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TrueTypeFont;

// Fonts by resource path: "" is the default font (DejaVu Sans from Debian's fonts-dejavu-core),
// "MENU/Title" is <content>/fonts/MENU/Title.ttf. Each is read once; one that cannot be read,
// is damaged, or whose path leads out of the folder is logged once and stays missing, and its
// texts draw as stand-in boxes.
class FontLibrary {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit FontLibrary(const std::filesystem::path& contentDir,
                         std::filesystem::path defaultFontFile = kDefaultFontFile);
    ~FontLibrary();

    // The font, or null when it cannot be read.
    const TrueTypeFont* find(std::string_view resourcePath);
    // Reads the default font from file from now on (forgetting the one read before).
    void setDefaultFontFile(std::filesystem::path file);

private:
    // The font of a resource path read from its file, or null with error set to the end of
    // the log line (" from FILE: why", or ": why" when the path itself is refused).
    std::unique_ptr<TrueTypeFont> read(std::string_view resourcePath, std::string& error) const;

    FolderResolver folder_;
    std::filesystem::path defaultFontFile_;
    std::map<std::string, std::unique_ptr<TrueTypeFont>, std::less<>> fonts_;
};

} // namespace engine
