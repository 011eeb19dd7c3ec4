/*
 * Turns the named nodes of a glTF file into meshes. readFile loads the file through tinygltf, with
 * callbacks that check the path of each file to be read, then walks the nodes. readMesh joins a
 * mesh's primitives into one Mesh through appendPrimitive, and vertex and index data alike pass
 * the bounds checks in span before they are copied. Errors travel up as strings, empty for
 * success, and the first one ends the load.
 */
#include "engine/render/GltfModel.h"

#include "engine/core/FolderResolver.h"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <cstring>

namespace engine {
namespace {

// Where an accessor's elements lie in its buffer, checked to stay within it.
struct ElementSpan {
    const unsigned char* first = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
};

// Follows accessor, buffer view and buffer, checking each index before using it. The layout must
// be exactly the one asked for, and out is set only on success.
std::string span(const tinygltf::Model& model, int accessorIndex, int componentType, int type, ElementSpan& out) {
    if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size()) return "an accessor is missing";
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(accessorIndex)];
    if (accessor.componentType != componentType || accessor.type != type || accessor.sparse.isSparse)
        return fmt::format("accessor {} has a layout this game does not read", accessorIndex);
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
        return fmt::format("accessor {} has no buffer view", accessorIndex);
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) return "a buffer view has no buffer";
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    const auto elementSize = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(componentType)) *
                                                      tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
    // A stride of 0 in the file means that the elements are packed without gaps.
    const std::size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
    // The last element needs only its own size, not a whole stride: 3 elements of 12 bytes at
    // stride 16 from offset 4 use 4 + 32 + 12 = 48 bytes. An empty accessor is handled apart, so
    // count - 1 cannot wrap.
    const std::size_t used = accessor.count == 0 ? 0 : accessor.byteOffset + stride * (accessor.count - 1) + elementSize;
    if (view.byteOffset + view.byteLength > data.size() || used > view.byteLength)
        return fmt::format("accessor {} reaches past its buffer", accessorIndex);
    out = {data.data() + view.byteOffset + accessor.byteOffset, stride, accessor.count};
    return {};
}

// Vector must match type (vec3 with VEC3), because span checks the bounds by type while the copy
// takes sizeof(Vector) bytes.
template <typename Vector>
std::string readAttribute(const tinygltf::Model& model, int accessor, int type, std::vector<Vector>& out) {
    ElementSpan elements;
    if (auto error = span(model, accessor, TINYGLTF_COMPONENT_TYPE_FLOAT, type, elements); !error.empty()) return error;
    for (std::size_t i = 0; i < elements.count; ++i) {
        Vector v;
        // Copied with memcpy because the offset and stride come from the file and may leave the
        // element unaligned.
        std::memcpy(&v, elements.first + i * elements.stride, sizeof(Vector));
        out.push_back(v);
    }
    return {};
}

// Widens each index to 32 bits and moves it to where the primitive's vertices begin in the mesh:
// index 2 with base 10 becomes 12.
template <typename Index>
void copyIndices(const ElementSpan& elements, uint32_t base, std::vector<uint32_t>& out) {
    for (std::size_t i = 0; i < elements.count; ++i) {
        Index index;
        std::memcpy(&index, elements.first + i * elements.stride, sizeof(Index));
        out.push_back(base + index);
    }
}

std::string readIndices(const tinygltf::Model& model, const tinygltf::Primitive& primitive, uint32_t base, std::size_t vertices,
                        std::vector<uint32_t>& out) {
    // Without indices the vertices are taken in order: base 10 and 3 vertices give 10, 11, 12.
    if (primitive.indices < 0) {
        for (std::size_t i = 0; i < vertices; ++i) out.push_back(base + static_cast<uint32_t>(i));
        return {};
    }
    if (static_cast<std::size_t>(primitive.indices) >= model.accessors.size()) return "an accessor is missing";
    // The file chooses the width of its indices, so span gets the accessor's own component type
    // and the switch below turns away those that cannot be indices.
    const int componentType = model.accessors[static_cast<std::size_t>(primitive.indices)].componentType;
    ElementSpan elements;
    if (auto error = span(model, primitive.indices, componentType, TINYGLTF_TYPE_SCALAR, elements); !error.empty()) return error;
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: copyIndices<uint8_t>(elements, base, out); return {};
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: copyIndices<uint16_t>(elements, base, out); return {};
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: copyIndices<uint32_t>(elements, base, out); return {};
    default: return "indices must be unsigned whole numbers";
    }
}

std::string attribute(const tinygltf::Primitive& primitive, const char* name, int& accessor) {
    const auto found = primitive.attributes.find(name);
    if (found == primitive.attributes.end()) return fmt::format("a primitive has no {}", name);
    accessor = found->second;
    return {};
}

// Appends one primitive to what the mesh already holds. A failure can leave the mesh partly
// filled, so the caller must drop it.
std::string appendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive, Mesh& mesh) {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) return "a primitive is not made of triangles";
    int positions = -1;
    int normals = -1;
    if (auto error = attribute(primitive, "POSITION", positions); !error.empty()) return error;
    if (auto error = attribute(primitive, "NORMAL", normals); !error.empty()) return error;
    // Taken before anything is appended: the number of earlier vertices is the index of this
    // primitive's first one.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    if (auto error = readAttribute(model, positions, TINYGLTF_TYPE_VEC3, mesh.positions); !error.empty()) return error;
    if (auto error = readAttribute(model, normals, TINYGLTF_TYPE_VEC3, mesh.normals); !error.empty()) return error;
    const std::size_t vertices = mesh.positions.size() - base;
    if (const auto uvs = primitive.attributes.find("TEXCOORD_0"); uvs != primitive.attributes.end()) {
        if (auto error = readAttribute(model, uvs->second, TINYGLTF_TYPE_VEC2, mesh.uvs); !error.empty()) return error;
    } else {
        // Zeros keep uvs as long as positions, so a later primitive that does have texture
        // coordinates still lines up with its own vertices.
        mesh.uvs.resize(mesh.positions.size(), glm::vec2(0.0f));
    }
    // Checked per primitive, so an index is never taken as one into another primitive's vertices.
    const std::size_t indicesBefore = mesh.indices.size();
    if (auto error = readIndices(model, primitive, base, vertices, mesh.indices); !error.empty()) return error;
    for (std::size_t i = indicesBefore; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] >= base + vertices) return fmt::format("an index is past its primitive's {} vertices", vertices);
    return {};
}

// Expects an index that is not negative, which readFile sees to. The joined mesh has to pass its
// own fault() as well, whose text is handed on like any other error.
std::string readMesh(const tinygltf::Model& model, int index, Mesh& mesh) {
    if (static_cast<std::size_t>(index) >= model.meshes.size()) return "a node names a missing mesh";
    for (const tinygltf::Primitive& primitive : model.meshes[static_cast<std::size_t>(index)].primitives)
        if (auto error = appendPrimitive(model, primitive, mesh); !error.empty()) return error;
    return mesh.fault();
}

// tinygltf opens the file and the buffers it names through these (user data: the models'
// FolderResolver): they refuse any file outside the folder and take names as they are.
bool bufferExists(const std::string& file, void* resolver) {
    const auto& folder = *static_cast<const FolderResolver*>(resolver);
    std::string why;
    // The resolver is asked for a path relative to its folder, with forward slashes:
    // models/car/wheel.bin in the folder models/car becomes wheel.bin.
    const auto relative = std::filesystem::path(file).lexically_normal().lexically_relative(folder.folder().lexically_normal());
    return !folder.resolve(relative.generic_string(), "", why).empty() && std::filesystem::is_regular_file(file);
}

std::string keepName(const std::string& file, void*) { return file; }

// Checks the path again itself, so a read does not depend on the loader having asked bufferExists
// first. The .gltf file comes through here too and must therefore lie inside the folder as well.
bool readBuffer(std::vector<unsigned char>* out, std::string* error, const std::string& file, void* resolver) {
    if (!bufferExists(file, resolver)) {
        if (error) *error += fmt::format("{} is missing or outside the model folder", file);
        return false;
    }
    return tinygltf::ReadWholeFile(out, error, file, nullptr);
}

// Loading only reads, so a request to write is answered with failure.
bool refuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

} // namespace

std::optional<GltfModel> GltfModel::readFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                                             std::string& error) {
    FolderResolver resolver(folder);
    tinygltf::TinyGLTF loader;
    // The callbacks keep a bare pointer to resolver, which must stay alive until the load is done.
    loader.SetFsCallbacks({bufferExists, keepName, readBuffer, refuseWrite, &resolver});
    tinygltf::Model model;
    std::string loadError;
    std::string warning;
    if (!loader.LoadASCIIFromFile(&model, &loadError, &warning, file.string())) {
        // When the loader fails without an error text, its warning is the only explanation left to
        // show.
        error = fmt::format("{} is not a glTF file that can be read: {}", file.string(), loadError.empty() ? warning : loadError);
        return std::nullopt;
    }
    GltfModel result;
    for (const tinygltf::Node& node : model.nodes) {
        // A node without a name could not be looked up and one without a mesh has nothing to give.
        // A mesh used only by skipped nodes is never read, so faults in it do not fail the file.
        if (node.mesh < 0 || node.name.empty()) continue;
        // Nodes that share a mesh find it here after the first, so it is read and stored once.
        if (!result.meshes_.contains(node.mesh)) {
            Mesh mesh;
            if (auto fault = readMesh(model, node.mesh, mesh); !fault.empty()) {
                error = fmt::format("{}: node '{}': {}", file.string(), node.name, fault);
                return std::nullopt;
            }
            result.meshes_.emplace(node.mesh, std::move(mesh));
        }
        // emplace keeps an existing entry: when two nodes have the same name, the first in the
        // file wins.
        result.nodes_.emplace(node.name, node.mesh);
    }
    return result;
}

// The pointer leads into meshes_ and must not outlive the model. at() finds its entry because
// readFile stores a mesh before any node that refers to it.
const Mesh* GltfModel::node(std::string_view name) const {
    const auto found = nodes_.find(name);
    return found == nodes_.end() ? nullptr : &meshes_.at(found->second);
}

} // namespace engine
