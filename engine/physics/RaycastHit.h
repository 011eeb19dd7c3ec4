#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>

namespace engine {

class Collider;
class Rigidbody;

// What a ray cast found: the nearest collider along the ray.
struct RaycastHit {
    glm::vec3 point{0.0f};  // world space
    glm::vec3 normal{0.0f}; // the surface's, facing the ray
    float distance = 0.0f;  // metres from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body; null for a static collider
};

// Every layer but 2 ("Ignore Raycast").
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// Which colliders a ray cast can hit.
struct RaycastOptions {
    // Metres; kUnlimitedDistance reaches every collider in the world.
    float maxDistance = kUnlimitedDistance;
    // Bit i set: colliders on layer i (of the collider's own object) can be hit.
    uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = false;
    // The colliders of this body are passed through (a wheel casting from inside its chassis).
    const Rigidbody* ignoreBody = nullptr;
};

} // namespace engine
