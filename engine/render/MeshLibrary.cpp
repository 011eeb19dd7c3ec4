/*
 * Finds meshes by name and remembers the outcome, failures included, so a bad name is logged once
 * and not read again. A name goes through the two caches first, then is taken as a model node, a
 * built-in shape or a JSON file, in that order. Model files have a cache of their own, so several
 * nodes of one model share a single read. The pointers handed out stay valid as the caches grow,
 * because map entries do not move.
 */
#include "engine/render/MeshLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/PrimitiveMeshes.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace engine {
namespace {

using Json = nlohmann::json;

// Appends each item of the list to out and stops at the first bad one, naming its position. Items
// read before it stay in out, so the caller must drop the mesh on an error.
template <glm::length_t N>
std::string readVectors(const Json& data, const char* key, std::vector<glm::vec<N, float>>& out) {
    const Json& list = data[key];
    if (!list.is_array()) return fmt::format("\"{}\" must be an array", key);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        if (!item.is_array() || item.size() != static_cast<std::size_t>(N)) return fmt::format("{}[{}]: expected {} numbers", key, i, N);
        glm::vec<N, float> v{};
        for (glm::length_t c = 0; c < N; ++c) {
            const Json& number = item[static_cast<std::size_t>(c)];
            if (!number.is_number() || !std::isfinite(number.get<double>())) return fmt::format("{}[{}]: expected {} numbers", key, i, N);
            v[c] = number.get<float>();
        }
        out.push_back(v);
    }
    return {};
}

std::string readIndices(const Json& data, std::vector<uint32_t>& out) {
    const Json& list = data["indices"];
    if (!list.is_array()) return "\"indices\" must be an array";
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Negative and fractional numbers are not unsigned in the parser's terms. The range is
        // tested at 64 bits, since 4294967296 would otherwise wrap to index 0.
        if (!list[i].is_number_unsigned() || list[i].get<uint64_t>() > UINT32_MAX)
            return fmt::format("indices[{}]: expected a whole number >= 0", i);
        out.push_back(list[i].get<uint32_t>());
    }
    return {};
}

// Without normals every triangle gets its own three vertices and its face's normal.
Mesh flatShaded(const Mesh& shared) {
    Mesh flat;
    // Adding 2 to i, rather than taking 2 from the size, keeps an empty list from wrapping the
    // unsigned count.
    for (std::size_t i = 0; i + 2 < shared.indices.size(); i += 3) {
        const glm::vec3 a = shared.positions[shared.indices[i]];
        const glm::vec3 b = shared.positions[shared.indices[i + 1]];
        const glm::vec3 c = shared.positions[shared.indices[i + 2]];
        // The cross product is perpendicular to the face, on a side set by the corner order:
        // (0,0,0), (0,0,1), (1,0,0) gives (0,1,0). A triangle without area gives length zero, and
        // dividing by that would spoil the normal, so it gets straight up instead.
        const glm::vec3 across = glm::cross(b - a, c - a);
        const float length = glm::length(across);
        flat.addTriangle(a, b, c, length > 0.0f ? across / length : glm::vec3(0, 1, 0));
        // addTriangle has just appended its default coordinates, so the last three entries are
        // overwritten with those of the shared vertices. For the second triangle these are entries
        // 3, 4 and 5.
        if (!shared.uvs.empty())
            for (std::size_t k = 0; k < 3; ++k) flat.uvs[flat.uvs.size() - 3 + k] = shared.uvs[shared.indices[i + k]];
    }
    return flat;
}

constexpr std::string_view kModelsPrefix = "models/";
constexpr std::string_view kModelExtension = ".gltf";

} // namespace

const Mesh* MeshLibrary::find(std::string_view name) {
    // An entry holding no mesh is a remembered failure and gives null without another log line.
    if (const auto found = meshes_.find(name); found != meshes_.end()) return found->second ? &*found->second : nullptr;
    if (const auto found = modelNodes_.find(name); found != modelNodes_.end()) return found->second;
    // "models/van.gltf#Body" splits at the first '#' into "van.gltf" and "Body". A name with the
    // prefix but no '#' goes on to the shapes and JSON files below.
    if (const auto hash = name.find('#'); name.starts_with(kModelsPrefix) && hash != std::string_view::npos) {
        std::string error;
        const Mesh* mesh = modelNode(name.substr(kModelsPrefix.size(), hash - kModelsPrefix.size()), name.substr(hash + 1), error);
        if (!mesh) Log::error("mesh '{}' could not be loaded: {}", name, error);
        return modelNodes_.emplace(std::string(name), mesh).first->second;
    }
    std::optional<Mesh> mesh = PrimitiveMeshes::byName(name);
    if (!mesh) {
        std::string error;
        if (const auto file = folder_.resolve(name, ".json", error); !file.empty()) mesh = readFile(file, error);
        if (!mesh) Log::error("mesh '{}' could not be loaded: {}", name, error);
    }
    const auto [slot, added] = meshes_.emplace(std::string(name), std::move(mesh));
    return slot->second ? &*slot->second : nullptr;
}

const Mesh* MeshLibrary::modelNode(std::string_view path, std::string_view node, std::string& error) {
    auto found = modelFiles_.find(path);
    if (found == modelFiles_.end()) {
        ModelFile read;
        // A wrong extension is recorded like any other failure, before the path is resolved.
        if (!path.ends_with(kModelExtension))
            read.error = fmt::format("'{}' is not a {} file", path, kModelExtension);
        else if (const auto file = models_.resolve(path, "", read.error); !file.empty())
            read.model = GltfModel::readFile(file, models_.folder(), read.error);
        // Stored whether or not it loaded: a second node name from a broken file gets the kept
        // error text without opening the file again. The node is looked up only after this move,
        // when the model is in its final place.
        found = modelFiles_.emplace(std::string(path), std::move(read)).first;
    }
    if (!found->second.model) {
        error = found->second.error;
        return nullptr;
    }
    if (const Mesh* mesh = found->second.model->node(node)) return mesh;
    error = fmt::format("{} has no node '{}' with a mesh", path, node);
    return nullptr;
}

std::optional<Mesh> MeshLibrary::readFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{} cannot be read", file.string());
        return std::nullopt;
    }
    const Json data = Json::parse(in, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        error = fmt::format("{} is not a JSON object", file.string());
        return std::nullopt;
    }
    Mesh mesh;
    error = readVectors(data, "positions", mesh.positions);
    // Each step runs only while error is empty, so the first fault is the one reported.
    if (error.empty()) error = readIndices(data, mesh.indices);
    if (error.empty() && data.contains("uvs")) error = readVectors(data, "uvs", mesh.uvs);
    if (error.empty() && data.contains("normals")) error = readVectors(data, "normals", mesh.normals);
    // fault() wants one coordinate per position, so a mesh without any gets zeros.
    if (error.empty() && mesh.uvs.empty()) mesh.uvs.assign(mesh.positions.size(), glm::vec2(0.0f));
    if (error.empty() && mesh.normals.empty()) {
        // Checked before flattening, so an index past the vertices is reported, not followed.
        mesh.normals.assign(mesh.positions.size(), glm::vec3(0, 1, 0));
        // The placeholder normals only satisfy the length check; flatShaded replaces them with
        // face normals.
        error = mesh.fault();
        if (error.empty()) mesh = flatShaded(mesh);
    }
    // Covers meshes that brought their own normals, and face normals that stopped being finite
    // because huge positions overflowed.
    if (error.empty()) error = mesh.fault();
    if (!error.empty()) {
        error = fmt::format("{}: {}", file.string(), error);
        return std::nullopt;
    }
    return mesh;
}

} // namespace engine
