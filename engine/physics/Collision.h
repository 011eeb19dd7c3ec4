#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

class SceneObject;

// One contact point of a collision entry, as told to the components of both bodies.
struct ContactPoint {
    SceneObject* thisCollider = nullptr;
    SceneObject* otherCollider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// What a collision entry reports: the other body's object, the contacts and the
// relative velocity of the two bodies (metres per second).
struct Collision {
    SceneObject* other = nullptr;
    std::vector<ContactPoint> contacts;
    glm::vec3 relativeVelocity{0.0f};
};

} // namespace engine
