#pragma once

#include "engine/render/Mesh.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The named nodes of a glTF 2.0 file (.gltf, with its .bin beside it or its buffers embedded)
// as meshes, read through tinygltf. A node's mesh is given in the node's own space: the node's
// transform and its parents' place it in an editor and are not applied here (the scene object
// that draws it carries its placement, as a wheel must turn about its own hub). All triangle
// primitives of a node's mesh make one Mesh, shared by every node that uses that mesh (the
// wheels of a vehicle are one mesh, drawn in one batch); a node without normals or with data
// out of its buffers makes the whole file broken. Buffers must lie inside the given folder.
class GltfModel {
public:
    // Reads file, whose buffers may only come from inside folder; on failure returns nothing
    // and sets error.
    static std::optional<GltfModel> readFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                                             std::string& error);

    // The mesh of the node of that name, or null.
    const Mesh* node(std::string_view name) const;

private:
    // The file's meshes by their index in it, and the named nodes' mesh indices.
    std::map<int, Mesh> meshes_;
    std::map<std::string, int, std::less<>> nodes_;
};

} // namespace engine
