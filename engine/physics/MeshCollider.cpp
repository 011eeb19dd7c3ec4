/*
 * Turns a checked mesh into the Bullet shape of a collider. meshFault holds the rules, and scene
 * files, convex() and setMesh all go through it, so the shape builders assume good data. convex_
 * then picks between a hull, which copies its points, and a triangle mesh, which reads buffers
 * this collider owns.
 */
#include "engine/physics/MeshCollider.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderSizes.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// A hull keeps its margin outside the points: a thin one keeps the hull close to the mesh.
constexpr float kHullMargin = 0.01f;

// Each point is scaled before it is compared, so a negative scale still gives a positive size: x
// from 1 to 3 at scale -2 becomes -2 and -6, extent 4. Without points it gives zero, not the
// difference of the two start values.
glm::vec3 extentOf(const std::vector<glm::vec3>& points, glm::vec3 scale) {
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : points) {
        low = glm::min(low, p * scale);
        high = glm::max(high, p * scale);
    }
    return points.empty() ? glm::vec3(0.0f) : high - low;
}

} // namespace

// Defined here and not in the header, which only forward-declares btTriangleIndexVertexArray:
// unique_ptr needs the whole type to delete it.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::describe(TypeBuilder<MeshCollider>& b) {
    describeCollider(b);
    b.field("convex", &MeshCollider::convex_);
    b.field("vertices", &MeshCollider::vertices_);
    b.field("triangles", &MeshCollider::triangles_);
    b.check([](const MeshCollider& c) { return meshFault(c.convex_, c.vertices_, c.triangles_); });
}

std::string MeshCollider::meshFault(bool convex, const std::vector<glm::vec3>& vertices,
                                    const std::vector<int32_t>& triangles) {
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (auto fault = ColliderSizes::offset(fmt::format("vertices: element {}", i), vertices[i]); !fault.empty())
            return fault;
    const glm::vec3 extent = extentOf(vertices, glm::vec3(1.0f));
    if (convex) {
        if (vertices.size() < 4 || extent.x <= 0.0f || extent.y <= 0.0f || extent.z <= 0.0f)
            return "vertices: a convex mesh needs points that span some volume";
        return {};
    }
    // Seven indices leave a remainder of 1 and are refused; createTriangleMesh divides by three
    // without looking again.
    if (triangles.empty() || triangles.size() % 3 != 0)
        return fmt::format("triangles: expected three vertex indices per triangle, got {} indices", triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size())
            return fmt::format("triangles: element {} ({}) names no vertex", i, triangles[i]);
    // Unlike a hull, a triangle mesh may be flat: ground of 100 x 0 x 100 passes, and only
    // vertices that all share one point fail.
    if (std::max({extent.x, extent.y, extent.z}) <= 0.0f) return "vertices: the mesh has no size";
    return {};
}

void MeshCollider::convex(bool value) {
    if (value == convex_) return;
    // Tested against the mesh already held, so flat ground refuses to turn convex and keeps its
    // old flag.
    if (auto fault = meshFault(value, vertices_, triangles_); !fault.empty()) return refuse(fault);
    convex_ = value;
    shapeChanged();
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int32_t> triangles) {
    if (auto fault = meshFault(convex_, vertices, triangles); !fault.empty()) return refuse(fault);
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::createShape(glm::vec3 scale) {
    return convex_ ? createHull(scale) : createTriangleMesh(scale);
}

std::unique_ptr<btCollisionShape> MeshCollider::createHull(glm::vec3 scale) const {
    auto hull = std::make_unique<btConvexHullShape>();
    // false puts off the box update, which recalcLocalAabb then does once for all points.
    for (const glm::vec3& v : vertices_) hull->addPoint(bullet::toBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(kHullMargin);
    return hull;
}

std::unique_ptr<btCollisionShape> MeshCollider::createTriangleMesh(glm::vec3 scale) {
    scaledVertices_.clear();
    for (const glm::vec3& v : vertices_) {
        const glm::vec3 s = v * scale;
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    // Bullet keeps pointers and copies nothing, so the indices are copied out of triangles_:
    // setMesh may replace that while the shape still lives.
    meshIndices_ = triangles_;
    meshArrays_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(meshIndices_.size() / 3), meshIndices_.data(), static_cast<int>(3 * sizeof(int32_t)),
        static_cast<int>(vertices_.size()), scaledVertices_.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(meshArrays_.get(), true);
}

float MeshCollider::volume(glm::vec3 scale) const {
    // The bounding box: enough to spread a body's mass over its colliders.
    const glm::vec3 extent = extentOf(vertices_, scale);
    return extent.x * extent.y * extent.z;
}

} // namespace engine
