#pragma once

#include "engine/core/FolderResolver.h"
#include "engine/render/Mesh.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The meshes renderers name: a built-in shape by its name ("Box", see PrimitiveMeshes), or a
// mesh described in content by its resource path, <content>/meshes/<path>.json:
//   {"positions": [[x, y, z], ...], "indices": [0, 1, 2, ...],
//    "normals": [[x, y, z], ...], "uvs": [[u, v], ...]}
// normals and uvs are optional; without normals each triangle is shaded flat. Each mesh is
// read once; a missing or broken one, or one whose path leads out of the folder, is logged
// once and stays missing.
class MeshLibrary {
public:
    explicit MeshLibrary(const std::filesystem::path& contentDir) : folder_(contentDir / "meshes") {}

    // The mesh, or null when it is missing or broken.
    const Mesh* find(std::string_view name);

    // Reads a mesh file; on failure returns nothing and sets error.
    static std::optional<Mesh> readFile(const std::filesystem::path& file, std::string& error);

private:
    FolderResolver folder_;
    std::map<std::string, std::optional<Mesh>, std::less<>> meshes_;
};

} // namespace engine
