#pragma once

#include "engine/core/FolderResolver.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material;

// Every material of the run, loaded once by resource path and shared from then on.
class MaterialLibrary {
public:
    explicit MaterialLibrary(const std::filesystem::path& contentDir);
    ~MaterialLibrary();

    // The material at <content>/materials/<path>.json, loading it on first use; null (and
    // an error logged) when it is missing or broken, or the path leads out of that folder.
    Material* load(std::string_view path);

private:
    // What is wrong with the file, or empty; fills material on success.
    std::string read(const std::filesystem::path& file, Material& material) const;

    FolderResolver folder_;
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
};

} // namespace engine
