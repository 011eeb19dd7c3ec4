#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <span>

namespace engine {

// The six planes of what a view sees, taken from its projection times view matrix: what lies
// wholly outside one of them cannot show, so the renderer leaves it out.
class Frustum {
public:
    // A ball around an object's triangles.
    struct Sphere {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;

        // The ball around points (none: a point at the origin).
        static Sphere around(std::span<const glm::vec3> points);
        // The ball still around the same triangles after model moves, turns and scales them.
        Sphere transformed(const glm::mat4& model) const;
    };

    enum class Side { Outside, Straddling, Inside };

    explicit Frustum(const glm::mat4& viewProjection);

    Side classify(const Sphere& sphere) const;

private:
    // Inside is where dot(plane.xyz, p) + plane.w >= 0; xyz of unit length.
    std::array<glm::vec4, 6> planes_;
};

} // namespace engine
