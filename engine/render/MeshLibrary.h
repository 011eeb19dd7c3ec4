#pragma once

#include "engine/core/FolderResolver.h"
#include "engine/render/GltfModel.h"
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
// normals and uvs are optional; without normals each triangle is shaded flat. Or a node of a
// glTF model under <content>/models/: "models/<path>.gltf#<node>" (GltfModel). Each mesh and
// each model file is read once; a missing or broken one, a missing node, or a path that leads
// out of its folder, is logged once and stays missing.
class MeshLibrary {
public:
    explicit MeshLibrary(const std::filesystem::path& contentDir)
        : folder_(contentDir / "meshes"), models_(contentDir / "models") {}

    // The mesh, or null when it is missing or broken.
    const Mesh* find(std::string_view name);

    // Reads a mesh file; on failure returns nothing and sets error.
    static std::optional<Mesh> readFile(const std::filesystem::path& file, std::string& error);

private:
    // A node of a model, shared by every name for it; null with error set when missing.
    const Mesh* modelNode(std::string_view file, std::string_view node, std::string& error);

    FolderResolver folder_;
    FolderResolver models_;
    std::map<std::string, std::optional<Mesh>, std::less<>> meshes_;
    // Model nodes by the names renderers give; null for one that is missing.
    std::map<std::string, const Mesh*, std::less<>> modelNodes_;
    // A model file as read: the model, or why it is missing.
    struct ModelFile {
        std::optional<GltfModel> model;
        std::string error;
    };
    // By their paths under the models folder.
    std::map<std::string, ModelFile, std::less<>> modelFiles_;
};

} // namespace engine
