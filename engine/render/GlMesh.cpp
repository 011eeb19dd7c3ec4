/*
 * Uploads a mesh once and draws it as many times as there are instances. The constructor records
 * the vertex layout and index buffer in a vertex array; draw only points the per-instance
 * attributes at the right place in the stream and issues one call.
 */
#include "engine/render/GlMesh.h"

#include "engine/render/GlBuffer.h"
#include "engine/render/GlStreamBuffer.h"
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {
namespace {

constexpr GLsizei kFloatsPerVertex = 8;
constexpr GLuint kModelAttribute = 3;
constexpr GLuint kNormalMatrixAttribute = 7;

// Reads a normal and a texture coordinate for each position, so those lists must be at least as
// long as positions.
std::vector<float> interleaved(const Mesh& mesh) {
    std::vector<float> data;
    data.reserve(mesh.positions.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto& p = mesh.positions[i];
        const auto& n = mesh.normals[i];
        const auto& uv = mesh.uvs[i];
        for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y}) data.push_back(f);
    }
    return data;
}

void attribute(GLuint index, GLint size, std::size_t offsetFloats) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, kFloatsPerVertex * static_cast<GLsizei>(sizeof(float)),
                          reinterpret_cast<const void*>(offsetFloats * sizeof(float)));
}

// Takes effect on the bound vertex array and the buffer bound at the time; the constructor has
// already enabled the attribute.
void instanceAttribute(GLuint index, GLint size, std::size_t offsetBytes) {
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(DrawQueue::Instance),
                          reinterpret_cast<const void*>(offsetBytes));
}

} // namespace

GlMesh::GlMesh(const Mesh& mesh)
    : vertices_(std::make_unique<GlBuffer>(GL_ARRAY_BUFFER)), indices_(std::make_unique<GlBuffer>(GL_ELEMENT_ARRAY_BUFFER)),
      indexCount_(static_cast<int>(mesh.indices.size())), bounds_(Frustum::Sphere::around(mesh.positions)) {
    const std::vector<float> data = interleaved(mesh);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    vertices_->allocate(data.size() * sizeof(float), data.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so this has to happen while
    // the array is bound.
    indices_->allocate(mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(), GL_STATIC_DRAW);
    attribute(0, 3, 0);
    attribute(1, 3, 3);
    attribute(2, 2, 6);
    // Where each instance's matrices are is only known at the draw.
    for (GLuint column = 0; column < 7; ++column) {
        // Seven locations: four columns of the model matrix and three of the normal matrix. A
        // divisor of 1 moves them on once per instance instead of once per vertex.
        glEnableVertexAttribArray(kModelAttribute + column);
        glVertexAttribDivisor(kModelAttribute + column, 1);
    }
    // Unbound so that a later index buffer binding does not replace this mesh's.
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteVertexArrays(1, &vertexArray_);
}

void GlMesh::draw(const GlStreamBuffer& instances, std::size_t offset, std::size_t count) const {
    glBindVertexArray(vertexArray_);
    // Must come before the pointers are set, which record the bound buffer.
    instances.bind();
    for (GLuint column = 0; column < 4; ++column)
        instanceAttribute(kModelAttribute + column, 4, offset + offsetof(DrawQueue::Instance, model) + column * sizeof(glm::vec4));
    // A matrix attribute takes one location per column: normal matrix column 2 is attribute 9, 24
    // bytes into the matrix.
    for (GLuint column = 0; column < 3; ++column)
        instanceAttribute(kNormalMatrixAttribute + column, 3,
                          offset + offsetof(DrawQueue::Instance, normalMatrix) + column * sizeof(glm::vec3));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

} // namespace engine
