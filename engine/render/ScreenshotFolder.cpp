/*
 * Finds a file name for a screenshot by trying numbers until a path is not taken, then has the
 * renderer write the shot. nextNumbered and freeFile supply the naming and firstFree does the
 * checking. Nothing is reserved, so asking twice without writing gives the same name.
 */
#include "engine/render/ScreenshotFolder.h"

#include "engine/render/RenderSystem.h"

#include <fmt/format.h>

#include <system_error>

namespace engine {

std::filesystem::path ScreenshotFolder::firstFree(const std::function<std::filesystem::path(int)>& fileNumbered) {
    for (int n = 0;; ++n) {
        std::filesystem::path file = fileNumbered(n);
        std::error_code error;
        // The error_code overload returns false instead of throwing, so a path that cannot be
        // checked counts as free and ends the loop.
        if (!std::filesystem::exists(file, error)) return file;
    }
}

std::filesystem::path ScreenshotFolder::nextNumbered(std::string_view stem) const {
    return firstFree([&](int n) { return path() / fmt::format("{}_{}.png", stem, n); });
}

std::filesystem::path ScreenshotFolder::freeFile(std::string_view subfolder, std::string_view name,
                                                 std::string& why) const {
    const std::string relative = subfolder.empty() ? std::string(name) : fmt::format("{}/{}", subfolder, name);
    const std::filesystem::path first = resolver_.resolve(relative, ".png", why);
    if (first.empty()) return first;
    return firstFree([&](int n) { return n == 0 ? first : first.parent_path() / fmt::format("{}_{}.png", name, n); });
}

std::string ScreenshotFolder::capture(RenderSystem& renderer, const std::filesystem::path& file) {
    std::error_code error;
    // A failure here does not throw and error is not read; the result comes from the renderer
    // alone.
    std::filesystem::create_directories(file.parent_path(), error);
    return renderer.capture(file);
}

} // namespace engine
