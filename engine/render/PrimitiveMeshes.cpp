/*
 * Generates the built-in shapes as vertex and index data on the CPU, building a new Mesh on each
 * call. Flat faces go through the mesh's addQuad and addTriangle with one normal per face, while
 * the curved surfaces write positions, normals, uvs and indices directly so that shading can vary
 * across a face. byName maps a shape's name to its builder.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine {
namespace {

// Half the unit edge, so shapes centred on the origin run from -0.5 to 0.5.
constexpr float h = 0.5f;

// The corner order picks the side the normal points to: counter-clockwise as seen from that side.
// Three corners on one line have a zero cross product and give no usable normal.
glm::vec3 faceNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c) { return glm::normalize(glm::cross(b - a, c - a)); }

} // namespace

// The match is exact, including case; spheres and cylinders get their default subdivision.
std::optional<Mesh> PrimitiveMeshes::byName(std::string_view name) {
    if (name == "Box") return box();
    if (name == "Sphere") return sphere();
    if (name == "Cylinder") return cylinder();
    if (name == "Plane") return plane();
    if (name == "Ramp") return ramp();
    if (name == "RoadStrip") return roadStrip();
    return std::nullopt;
}

// Corners run counter-clockwise seen from outside, in agreement with the normal passed beside
// them.
Mesh PrimitiveMeshes::box() {
    Mesh m;
    m.addQuad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});     // top
    m.addQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0}); // bottom
    m.addQuad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});      // front (+z)
    m.addQuad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1}); // back
    m.addQuad({h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});      // right
    m.addQuad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0}); // left
    return m;
}

// Lays a grid of rings + 1 rows by segments + 1 columns from the +y pole down, 17 x 25 = 425
// vertices by default. Both counts are divisors, so neither may be 0.
Mesh PrimitiveMeshes::sphere(int rings, int segments) {
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
        // would run the texture backwards across the closing segment.
        for (int s = 0; s <= segments; ++s) {
            const float around = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
            m.positions.push_back(n * h);
            m.normals.push_back(n);
            m.uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b are the same column on neighbouring rows: with 24 segments a row is 25 long,
            // so a = 0 gives b = 25. At the poles a row's vertices coincide, leaving one triangle
            // of each pair without area.
            const uint32_t a = r * row + s;
            const uint32_t b = a + row;
            for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
        }
    }
    return m;
}

Mesh PrimitiveMeshes::cylinder(int segments) {
    Mesh m;
    for (int s = 0; s < segments; ++s) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 p0(std::cos(a0) * h, 0, std::sin(a0) * h);
        const glm::vec3 p1(std::cos(a1) * h, 0, std::sin(a1) * h);
        // p0 and p1 lie at y = 0, so normalizing them gives horizontal side normals, and up shifts
        // them to either rim.
        const glm::vec3 up(0, h, 0);
        // The side shades smoothly: each edge keeps its own outward normal.
        const auto first = static_cast<uint32_t>(m.positions.size());
        // first must be read before these pushes, since the indices below count from it.
        // Neighbouring segments repeat their shared edge's vertices, with equal normals.
        for (glm::vec3 p : {p0 - up, p1 - up, p1 + up, p0 + up}) m.positions.push_back(p);
        for (glm::vec3 p : {p0, p1, p1, p0}) m.normals.push_back(glm::normalize(p));
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        for (glm::vec2 uv : {glm::vec2(u0, 0), glm::vec2(u1, 0), glm::vec2(u1, 1), glm::vec2(u0, 1)}) m.uvs.push_back(uv);
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(first + i);
        m.addTriangle(up, p1 + up, p0 + up, {0, 1, 0});
        m.addTriangle(-up, p0 - up, p1 - up, {0, -1, 0});
    }
    return m;
}

Mesh PrimitiveMeshes::plane() {
    Mesh m;
    m.addQuad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
    return m;
}

Mesh PrimitiveMeshes::ramp() {
    Mesh m;
    const glm::vec3 lowLeft(-h, -h, -h), lowRight(h, -h, -h), farLeft(-h, -h, h), farRight(h, -h, h);
    const glm::vec3 topLeft(-h, h, h), topRight(h, h, h);
    // The slope climbs 1 over a run of 1, so its normal comes out as about (0, 0.71, -0.71).
    m.addQuad(lowLeft, topLeft, topRight, lowRight, faceNormal(lowLeft, topLeft, topRight)); // slope
    m.addQuad(lowLeft, lowRight, farRight, farLeft, {0, -1, 0});                             // floor
    m.addQuad(farLeft, farRight, topRight, topLeft, {0, 0, 1});                              // back wall
    m.addTriangle(lowLeft, farLeft, topLeft, {-1, 0, 0});
    m.addTriangle(lowRight, topRight, farRight, {1, 0, 0});
    return m;
}

Mesh PrimitiveMeshes::roadStrip() {
    Mesh m;
    constexpr float shoulder = 0.05f;
    const glm::vec3 nearLeft(-h, 0, -h), nearRight(h, 0, -h), farLeft(-h, 0, h), farRight(h, 0, h);
    // The shoulders lie outside the unit width: the surface spans x from -0.5 to 0.5, the whole
    // strip -0.55 to 0.55. Underside and ends stay open.
    const glm::vec3 down(0, -shoulder, 0), out(shoulder, 0, 0);
    m.addQuad(nearLeft, farLeft, farRight, nearRight, {0, 1, 0});
    m.addQuad(nearRight, farRight, farRight + out + down, nearRight + out + down,
              faceNormal(nearRight, farRight, farRight + out + down));
    m.addQuad(nearLeft - out + down, farLeft - out + down, farLeft, nearLeft,
              faceNormal(nearLeft - out + down, farLeft - out + down, farLeft));
    return m;
}

} // namespace engine
