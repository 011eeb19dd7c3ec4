#pragma once

namespace engine {

struct Mesh;

// A mesh on the graphics card: one vertex array with interleaved position, normal and
// texture coordinate (attributes 0, 1, 2) and its triangle indices.
class GlMesh {
public:
    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void draw() const;

private:
    unsigned vertexArray_ = 0;
    unsigned vertices_ = 0;
    unsigned indices_ = 0;
    int indexCount_ = 0;
};

} // namespace engine
