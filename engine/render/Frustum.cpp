/*
 * Tests bounding spheres against the planes of a view. Spheres are built once around points, moved
 * by a model matrix, and classified by their signed distance to each plane.
 */
#include "engine/render/Frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace engine {

Frustum::Sphere Frustum::Sphere::around(std::span<const glm::vec3> points) {
    if (points.empty()) return {};
    glm::vec3 low = points.front();
    glm::vec3 high = points.front();
    for (const glm::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The centre is that of the bounding box; the radius then reaches the farthest point, so the
    // ball holds them all but need not be the smallest.
    Sphere sphere{(low + high) * 0.5f, 0.0f};
    for (const glm::vec3& p : points) sphere.radius = std::max(sphere.radius, glm::distance(p, sphere.centre));
    return sphere;
}

Frustum::Sphere Frustum::Sphere::transformed(const glm::mat4& model) const {
    // The longest matrix column sets the growth: scales of 1, 3 and 2 triple the radius.
    const float stretch = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                    glm::length(glm::vec3(model[2]))});
    return {glm::vec3(model * glm::vec4(centre, 1.0f)), radius * stretch};
}

Frustum::Frustum(const glm::mat4& viewProjection) {
    // A point is in view when -w <= x, y, z <= w in clip space: each bound is a plane in world
    // space made of the matrix's rows.
    const glm::mat4 rows = glm::transpose(viewProjection);
    planes_ = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
               rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    // Dividing w along with xyz makes the distances in classify world units, comparable with a
    // radius.
    for (glm::vec4& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        if (length > 0.0f) plane /= length;
    }
}

Frustum::Side Frustum::classify(const Sphere& sphere) const {
    Side side = Side::Inside;
    for (const glm::vec4& plane : planes_) {
        const float distance = glm::dot(glm::vec3(plane), sphere.centre) + plane.w;
        if (distance < -sphere.radius) return Side::Outside;
        // No early return here, as a later plane may still put the sphere outside. With radius 2,
        // distance -3 is Outside, 1 Straddling and 2 Inside.
        if (distance < sphere.radius) side = Side::Straddling;
    }
    return side;
}

} // namespace engine
