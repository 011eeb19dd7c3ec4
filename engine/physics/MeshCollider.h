#pragma once

#include "engine/physics/Collider.h"

#include <vector>

class btTriangleIndexVertexArray;

namespace engine {

// A collider made from a mesh given in the object's space: vertices, and triangles as
// three vertex indices each. Convex, it is the convex hull of the vertices and can move
// with any body (triangles are then not needed). Not convex, it is the triangle mesh
// itself: level ground of any size, static or on a kinematic body only. Keep a convex mesh
// to a sensible size: Bullet's ray test against a convex hull loses accuracy on huge ones.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    static void describe(TypeBuilder<MeshCollider>& b);

    bool convex() const { return convex_; }
    void convex(bool value);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int32_t>& triangles() const { return triangles_; }
    // Replaces the mesh; refused (and logged) when it fails the checks scene files get.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int32_t> triangles);

protected:
    std::unique_ptr<btCollisionShape> createShape(glm::vec3 scale) override;
    float volume(glm::vec3 scale) const override;
    bool staticOnly() const override { return !convex_; }

private:
    static std::string meshFault(bool convex, const std::vector<glm::vec3>& vertices,
                                 const std::vector<int32_t>& triangles);
    std::unique_ptr<btCollisionShape> createHull(glm::vec3 scale) const;
    std::unique_ptr<btCollisionShape> createTriangleMesh(glm::vec3 scale);

    bool convex_ = false;
    std::vector<glm::vec3> vertices_;
    std::vector<int32_t> triangles_;
    // Bullet reads the triangle mesh from these while the shape lives.
    std::vector<float> scaledVertices_;
    std::vector<int32_t> meshIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays_;
};

} // namespace engine
