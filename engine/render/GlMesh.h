#pragma once

#include "engine/render/DrawQueue.h"
#include "engine/render/Frustum.h"

#include <cstddef>
#include <memory>

namespace engine {

class GlBuffer;
class GlStreamBuffer;
struct Mesh;

// A mesh on the graphics card: one vertex array with interleaved position, normal and
// texture coordinate (attributes 0, 1, 2) and its triangle indices, drawn as instances whose
// model and normal matrices (attributes 3-6 and 7-9, one per instance) come from a stream.
class GlMesh {
public:
    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // Draws count instances, read from DrawQueue::Instance values at offset in instances.
    void draw(const GlStreamBuffer& instances, std::size_t offset, std::size_t count) const;
    // The ball around its triangles, in its own space.
    const Frustum::Sphere& bounds() const { return bounds_; }

private:
    unsigned vertexArray_ = 0;
    std::unique_ptr<GlBuffer> vertices_;
    std::unique_ptr<GlBuffer> indices_;
    int indexCount_ = 0;
    Frustum::Sphere bounds_;
};

} // namespace engine
