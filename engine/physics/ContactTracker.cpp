/*
 * Turns Bullet's contact manifolds into one entry for each pair of colliders that begins to touch.
 * A fixed step starts with beginStep(), then scan() runs after each substep, and the take methods
 * hand the gathered entries over. scan() compares what it sees with touching_, the sorted pairs of
 * the scan before, and passes new pairs to enter(), which files them as triggers or collisions.
 * touching_ outlives the step, so a lasting contact is not reported again.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {
namespace {

ContactSide sideOf(const Collider& collider) {
    ContactSide side;
    side.collider = Ref<SceneObject>(collider.sceneObject());
    // Without an attached body the side's body stays empty, which marks a static collider.
    if (Rigidbody* body = collider.attachedRigidbody()) side.body = Ref<SceneObject>(body->sceneObject());
    return side;
}

} // namespace

void ContactTracker::beginStep() {
    triggers_.clear();
    collisions_.clear();
}

void ContactTracker::clear() {
    beginStep();
    touching_.clear();
}

// Gathers one sighting per manifold, sorts them by key and then judges each run of equal keys as
// one pair, because two colliders can share several manifolds. The raw pointers in sightings_ are
// used only during this call.
void ContactTracker::scan(btCollisionDispatcher& dispatcher) {
    sightings_.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        // Bullet can keep a manifold whose points are all gone; it has no first point to read.
        if (points == 0) continue;
        // A manifold holds the points of one pair of shapes: the first point names them.
        const btManifoldPoint& head = manifold->getContactPoint(0);
        Collider* c0 = Collider::fromBullet(*manifold->getBody0(), head.m_index0);
        Collider* c1 = Collider::fromBullet(*manifold->getBody1(), head.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        float nearest = head.getDistance();
        for (int p = 1; p < points; ++p) nearest = std::min(nearest, manifold->getContactPoint(p).getDistance());
        // Ids set the order, not Bullet's body order, so a pair has the same key in every substep.
        // zeroFirst remembers the swap for the normals.
        const bool zeroFirst = c0->state_.id < c1->state_.id;
        Collider* first = zeroFirst ? c0 : c1;
        Collider* second = zeroFirst ? c1 : c0;
        sightings_.push_back({{first->state_.id, second->state_.id}, nearest, manifold, first, second, zeroFirst});
    }
    // Sorting brings a pair's sightings together and also leaves nextTouching_ sorted, which the
    // binary search of the next scan relies on. Being stable, it keeps Bullet's order within a
    // pair.
    std::stable_sort(sightings_.begin(), sightings_.end(),
                     [](const Sighting& a, const Sighting& b) { return a.key < b.key; });

    nextTouching_.clear();
    for (auto group = sightings_.begin(); group != sightings_.end();) {
        auto end = std::find_if(group, sightings_.end(), [&](const Sighting& s) { return s.key != group->key; });
        float nearest = group->nearest;
        for (auto s = group; s != end; ++s) nearest = std::min(nearest, s->nearest);
        const bool wasTouching = std::binary_search(touching_.begin(), touching_.end(), group->key);
        // A new pair at distance 0.01 is not touching yet; at -0.001 it enters; back at 0.01 it
        // stays, and it leaves once no sighting has its key.
        if (wasTouching || nearest <= 0.0f) nextTouching_.push_back(group->key);
        // A pair that touches, parts and touches again in the substeps of one step is reported
        // once. The end pointer is an offset from group because end may be past the last element
        // and must not be dereferenced.
        if (!wasTouching && nearest <= 0.0f && !enteredThisStep(group->key)) enter(&*group, &*group + (end - group));
        group = end;
    }
    touching_.swap(nextTouching_);
}

bool ContactTracker::enteredThisStep(const Key& key) const {
    const auto same = [&](const auto& entry) { return entry.first == key; };
    return std::any_of(triggers_.begin(), triggers_.end(), same) ||
           std::any_of(collisions_.begin(), collisions_.end(), same);
}

void ContactTracker::enter(const Sighting* begin, const Sighting* end) {
    const Collider& first = *begin->first;
    const Collider& second = *begin->second;
    if (first.isTrigger() || second.isTrigger()) {
        triggers_.emplace_back(begin->key, TriggerEntry{sideOf(first), sideOf(second)});
        return;
    }
    // Collisions are reported when something moves by the physics: not between a kinematic
    // body and static ground.
    const auto dynamic = [](const Collider& c) { return c.attachedRigidbody() && !c.attachedRigidbody()->isKinematic(); };
    if (dynamic(first) || dynamic(second)) collisions_.emplace_back(begin->key, collisionOf(begin, end));
}

CollisionEntry ContactTracker::collisionOf(const Sighting* begin, const Sighting* end) {
    const auto velocityBefore = [](const Collider& c) {
        const Rigidbody* body = c.attachedRigidbody();
        // A side without a body counts as standing still.
        return body ? body->state_.velocityBefore : glm::vec3(0.0f);
    };
    CollisionEntry entry;
    entry.a = sideOf(*begin->first);
    entry.b = sideOf(*begin->second);
    entry.relativeVelocity = velocityBefore(*begin->first) - velocityBefore(*begin->second);
    for (const Sighting* s = begin; s != end; ++s) {
        for (int p = 0; p < s->manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = s->manifold->getContactPoint(p);
            // Bullet's normal points from body 1 to body 0; the entry's points into collider a.
            const glm::vec3 normal = bullet::toGlm(point.m_normalWorldOnB);
            // The midpoint of the two surface points: heights 0 and -0.02 give -0.01.
            const glm::vec3 position = bullet::toGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            entry.points.push_back({position, s->firstIsBody0 ? normal : -normal});
        }
    }
    return entry;
}

void ContactTracker::forget(const Collider& collider) {
    const uint64_t id = collider.state_.id;
    const auto involves = [id](const Key& key) { return key.first == id || key.second == id; };
    // Erasing keeps the order of the remaining keys, so touching_ stays sorted.
    std::erase_if(touching_, involves);
    std::erase_if(triggers_, [&](const auto& entry) { return involves(entry.first); });
    std::erase_if(collisions_, [&](const auto& entry) { return involves(entry.first); });
}

// Taking empties the list that enteredThisStep() searches, so take the entries after the last
// substep; taken earlier, a pair could be reported twice in a step.
std::vector<TriggerEntry> ContactTracker::takeTriggers() {
    std::vector<TriggerEntry> out;
    for (auto& entry : triggers_) out.push_back(std::move(entry.second));
    triggers_.clear();
    return out;
}

std::vector<CollisionEntry> ContactTracker::takeCollisions() {
    std::vector<CollisionEntry> out;
    for (auto& entry : collisions_) out.push_back(std::move(entry.second));
    collisions_.clear();
    return out;
}

} // namespace engine
