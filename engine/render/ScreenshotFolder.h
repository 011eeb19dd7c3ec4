#pragma once

#include "engine/core/FolderResolver.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class RenderSystem;

// Where the run's screenshots go (<data dir>/screenshots): every shot lands inside the folder
// and none is ever written over an earlier one. F12 (ScreenshotKey) and the components that
// take shots of their own all write through it.
class ScreenshotFolder {
public:
    explicit ScreenshotFolder(std::filesystem::path folder) : resolver_(std::move(folder)) {}

    const std::filesystem::path& path() const { return resolver_.folder(); }

    // The first of <stem>_0.png, <stem>_1.png, ... not taken yet.
    std::filesystem::path nextNumbered(std::string_view stem) const;
    // <subfolder>/<name>.png inside the folder, or, when that is taken, the first of
    // <name>_1.png, <name>_2.png, ... that is not. Empty with why set when subfolder or name
    // would lead out of the folder.
    std::filesystem::path freeFile(std::string_view subfolder, std::string_view name, std::string& why) const;
    // Draws the frame into file, making the folders on its way first; returns what went wrong, or empty.
    static std::string capture(RenderSystem& renderer, const std::filesystem::path& file);

private:
    // The first of fileNumbered(0), fileNumbered(1), ... that does not exist yet.
    static std::filesystem::path firstFree(const std::function<std::filesystem::path(int)>& fileNumbered);

    FolderResolver resolver_;
};

} // namespace engine
