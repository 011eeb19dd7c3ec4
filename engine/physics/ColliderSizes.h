#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace engine {

// The size rules every collider shares: what a valid size is, and the collision margin a
// shape of some size can afford.
class ColliderSizes {
public:
    // Empty when value is above 0 and at most PhysicsLimits::kLargestSize; otherwise
    // "<field>: ..." saying what is wrong.
    static std::string positive(std::string_view field, float value);
    static std::string positiveSides(std::string_view field, glm::vec3 value);
    // Empty when every coordinate of an offset from the object (a centre, an anchor) is
    // finite and within PhysicsLimits::kLargestSize.
    static std::string offset(std::string_view field, glm::vec3 value);
    // Bullet's margin (0.04 m) or less for small shapes, so no shape is thinner than a few margins.
    static float margin(glm::vec3 halfExtents);
};

} // namespace engine
