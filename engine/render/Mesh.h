#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Triangles to draw: one position, normal and texture coordinate per vertex, three indices
// per triangle. Positions are in the object's own space (x right, y up, z forward).
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;

    // What is wrong with the data (lists of unequal length, an index past the vertices, a
    // number that is not finite, a partial triangle), or empty.
    std::string fault() const;
    // Adds a flat quad a, b, c, d (in order around it) facing along normal.
    void addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal);
    // Adds one flat triangle facing along normal.
    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal);
};

} // namespace engine
