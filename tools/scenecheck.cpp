// hitch_scenecheck <contentDir>: runs the loader's checks over every scene and template file
// and prints each fault, so broken content is caught before the game runs it.
#include "engine/EngineTypes.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "game/GameComponents.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kAllGood = 0;
constexpr int kFaultsFound = 1;
constexpr int kUsageError = 2;

// Every .json file below dir, sorted so the report reads the same on every run.
std::vector<std::filesystem::path> jsonFilesUnder(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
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
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& file : jsonFilesUnder(contentDir / folder)) {
            ++fileCount;
            for (const std::string& fault : loader.checkFile(file)) {
                fmt::print("{}\n", fault);
                ++faultCount;
            }
        }
    }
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
