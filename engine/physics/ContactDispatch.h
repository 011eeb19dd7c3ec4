#pragma once

#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <span>
#include <vector>

namespace engine {

class SceneObject;

// One side of a new contact pair: the collider's object and the object that carries the
// collider's physics body (the same object, an ancestor, or empty for a static collider).
struct ContactSide {
    Ref<SceneObject> collider;
    Ref<SceneObject> body;
};

// A new pair of touching colliders of which one or both are trigger volumes.
struct TriggerEntry {
    ContactSide a;
    ContactSide b;
};

// A new pair of touching solid colliders. Points are in world space; each normal points
// from b's collider into a's (the way a is pushed out); relativeVelocity is a's body
// velocity minus b's, in metres per second.
struct CollisionEntry {
    struct Point {
        glm::vec3 position{0.0f};
        glm::vec3 normal{0.0f};
    };
    ContactSide a;
    ContactSide b;
    std::vector<Point> points;
    glm::vec3 relativeVelocity{0.0f};
};

// Tells the components what the physics back end found, with the engine's rules
// (docs/architecture.md): a trigger entry goes to the components of both colliders'
// objects and of the objects carrying their bodies, naming the other collider's object; a
// collision entry goes to the components of both bodies' objects with the contacts seen
// from that side. Entries go out in the order given, side a before side b. Only enabled
// components of objects that are active and not removed hear an entry, checked as each is
// delivered: a target switched off or removed by an earlier delivery is dropped. A callback
// that throws is logged and the dispatch goes on.
class ContactDispatch {
public:
    static void triggers(std::span<const TriggerEntry> entries);
    static void collisions(std::span<const CollisionEntry> entries);
};

} // namespace engine
