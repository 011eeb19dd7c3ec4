#pragma once

#include "engine/physics/ContactDispatch.h"

#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

class btCollisionDispatcher;
class btPersistentManifold;

namespace engine {

class Collider;

// Finds the pairs of colliders that begin to touch. After each substep it reads Bullet's
// contact manifolds: a pair enters when one of its contact points reaches zero distance
// and leaves when Bullet holds no contact point for it any more (so resting contacts do
// not flicker in and out). Entries are kept per fixed step, each pair at most once, in the
// order of the substeps and, within one, of the colliders' order of entry into the world.
class ContactTracker {
public:
    // Before a fixed step: the entries of the last one are gone.
    void beginStep();
    // After a substep.
    void scan(btCollisionDispatcher& dispatcher);
    // The collider left the world: nothing about it is reported, now or later.
    void forget(const Collider& collider);
    // Everything, when the world starts afresh.
    void clear();

    std::vector<TriggerEntry> takeTriggers();
    std::vector<CollisionEntry> takeCollisions();

private:
    struct Key {
        uint64_t first;
        uint64_t second;
        auto operator<=>(const Key&) const = default;
    };
    // One manifold seen after a substep, with its colliders in key order.
    struct Sighting {
        Key key;
        float nearest;
        const btPersistentManifold* manifold;
        Collider* first;
        Collider* second;
        bool firstIsBody0;
    };

    void enter(const Sighting* begin, const Sighting* end);
    bool enteredThisStep(const Key& key) const;
    static CollisionEntry collisionOf(const Sighting* begin, const Sighting* end);

    std::vector<Key> touching_; // sorted
    std::vector<Key> nextTouching_;
    std::vector<Sighting> sightings_;
    std::vector<std::pair<Key, TriggerEntry>> triggers_;
    std::vector<std::pair<Key, CollisionEntry>> collisions_;
};

} // namespace engine
