#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Turns the relative paths content and players give ("CARS/Van_01", a screenshot's folder)
// into files inside one folder, and refuses every path that would lead out of it: absolute
// ones, ones that climb with "..", and ones whose links end outside. Every content kind
// (scenes, templates, materials, textures, meshes, fonts, audio) and the screenshots go
// through it, so the rule is the same everywhere.
class FolderResolver {
public:
    // How messages name the content folder where no folder is at hand (scene data, checked
    // without a disk).
    static constexpr std::string_view kContentFolder = "the content folder";

    explicit FolderResolver(std::filesystem::path folder);

    // Why relative, read without looking at the disk, cannot name a file inside a folder
    // ("it is absolute", ...), or empty when it can. Enough where no folder is at hand yet
    // (a scene file naming a font); resolve() also follows links.
    static std::string outsideFault(std::string_view relative);
    // The same as a whole sentence, "'x' is not a path inside <where>: it is absolute".
    static std::string outsideFault(std::string_view relative, std::string_view where);

    // <folder>/<relative><extension>, or an empty path with why set ("'x' is not a path inside
    // <folder>: it is absolute"). A file that does not exist yet is resolved too: reading it
    // says that it is missing.
    std::filesystem::path resolve(std::string_view relative, std::string_view extension, std::string& why) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    // Whether file, once its links are followed, still lies inside the folder.
    bool staysInside(const std::filesystem::path& file) const;

    std::filesystem::path folder_;
};

} // namespace engine
