/*
 * Appends flat faces to the parallel vertex lists and checks that the finished lists fit together.
 * Each added face brings its own vertices instead of sharing its neighbours', which lets every
 * face keep its own normal and so a hard edge.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

std::string Mesh::fault() const {
    if (positions.empty() || indices.empty()) return "no triangles";
    // The lists run in parallel, vertex i being entry i of each, so their lengths must match
    // before anything indexes them.
    if (normals.size() != positions.size()) return fmt::format("{} normals for {} positions", normals.size(), positions.size());
    if (uvs.size() != positions.size()) return fmt::format("{} uvs for {} positions", uvs.size(), positions.size());
    if (indices.size() % 3 != 0) return fmt::format("{} indices do not make whole triangles", indices.size());
    if (!std::all_of(positions.begin(), positions.end(), finite) || !std::all_of(normals.begin(), normals.end(), finite))
        return "a position or normal is not finite";
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size()) return fmt::format("index {} is {}, past the {} vertices", i, indices[i], positions.size());
    return {};
}

void Mesh::addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // Read before the corners are pushed, so it is the index of the first new one. On a mesh of 4
    // vertices a quad's indices become 4, 5, 6, 4, 6, 7.
    const auto first = static_cast<uint32_t>(positions.size());
    for (glm::vec3 p : {a, b, c, d}) {
        positions.push_back(p);
        normals.push_back(normal);
    }
    for (glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) uvs.push_back(uv);
    // Two triangles split along the diagonal a-c, both running the same way round as the corners
    // were given.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + i);
}

void Mesh::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal) {
    const auto first = static_cast<uint32_t>(positions.size());
    for (glm::vec3 p : {a, b, c}) {
        positions.push_back(p);
        normals.push_back(normal);
    }
    for (glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0.5f, 1)}) uvs.push_back(uv);
    for (uint32_t i : {0u, 1u, 2u}) indices.push_back(first + i);
}

} // namespace engine
