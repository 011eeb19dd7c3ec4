// hitch_scenecheck <contentDir>: runs the loader's checks over every scene and template file,
// reads every font as the renderer would, and prints each fault, so broken content is caught
// before the game runs it.
#include "engine/EngineTypes.h"
#include "engine/render/TrueTypeFont.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "game/GameComponents.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int kAllGood = 0;
constexpr int kFaultsFound = 1;
constexpr int kUsageError = 2;

// Every file below dir with the extension, sorted so the report reads the same on every run.
std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& dir, std::string_view extension) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The fault of a font file, as the renderer would log it, or nothing.
std::vector<std::string> checkFont(const std::filesystem::path& file) {
    std::string error;
    if (engine::TrueTypeFont::load(file, error)) return {};
    return {fmt::format("{}: {}", file.string(), error)};
}

// Checks every file of the content folder; returns the number of faults printed.
std::size_t checkContent(const std::filesystem::path& contentDir) {
    engine::TypeRegistry types;
    engine::registerEngineTypes(types);
    game::registerComponents(types);
    engine::Resources resources;
    const engine::SceneLoader loader(types, resources, contentDir);
    resources.setLoader(loader);

    std::size_t fileCount = 0;
    std::size_t faultCount = 0;
    const auto report = [&](const std::vector<std::string>& faults) {
        ++fileCount;
        for (const std::string& fault : faults) fmt::print("{}\n", fault);
        faultCount += faults.size();
    };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& file : filesUnder(contentDir / folder, ".json")) report(loader.checkFile(file));
    for (const auto& file : filesUnder(contentDir / "fonts", ".ttf")) report(checkFont(file));
    fmt::print("{} files checked, {} faults\n", fileCount, faultCount);
    return faultCount;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: hitch_scenecheck <contentDir>\n");
        return kUsageError;
    }
    const std::filesystem::path contentDir = argv[1];
    std::error_code error;
    if (!std::filesystem::is_directory(contentDir, error)) {
        fmt::print(stderr, "hitch_scenecheck: '{}' is not a folder\n", contentDir.string());
        return kUsageError;
    }
    return checkContent(contentDir) == 0 ? kAllGood : kFaultsFound;
}
