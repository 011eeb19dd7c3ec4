#include "engine/physics/ContactDispatch.h"

#include "engine/loop/CallbackGuard.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

bool canHear(const SceneObject* target) { return target && target->activeInHierarchy() && !target->pendingDestroy(); }

// Calls tell(component) for every enabled component of target, re-checking the target
// after each call: a callback may switch it off or remove it.
template <class F>
void deliver(const Ref<SceneObject>& targetRef, const char* callback, F&& tell) {
    SceneObject* target = targetRef.get();
    if (!canHear(target)) return;
    const auto& components = target->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (!component.alive() || !component.isActiveAndEnabled()) continue;
        CallbackGuard::run(component, callback, [&] { tell(component); });
        if (!targetRef || !canHear(target)) return;
    }
}

// The objects one side tells: the collider's object, then the body's if it is another one.
template <class F>
void deliverToSide(const ContactSide& side, const char* callback, F&& tell) {
    deliver(side.collider, callback, tell);
    if (side.body && side.body != side.collider) deliver(side.body, callback, tell);
}

void deliverTrigger(const ContactSide& hearing, const ContactSide& other) {
    deliverToSide(hearing, "onTriggerEnter", [&](Component& component) {
        // Named afresh for each call: an earlier listener may have removed it.
        if (SceneObject* otherObject = other.collider.get()) component.onTriggerEnter(*otherObject);
    });
}

// The collision as one side sees it; empty when either collider is gone.
bool describe(const CollisionEntry& entry, bool fromA, Collision& out) {
    const ContactSide& self = fromA ? entry.a : entry.b;
    const ContactSide& other = fromA ? entry.b : entry.a;
    SceneObject* selfCollider = self.collider.get();
    SceneObject* otherCollider = other.collider.get();
    if (!selfCollider || !otherCollider) return false;
    out.other = other.body ? other.body.get() : otherCollider;
    out.relativeVelocity = fromA ? entry.relativeVelocity : -entry.relativeVelocity;
    out.contacts.clear();
    for (const auto& p : entry.points)
        out.contacts.push_back({selfCollider, otherCollider, p.position, fromA ? p.normal : -p.normal});
    return true;
}

void deliverCollision(const CollisionEntry& entry, bool fromA) {
    const ContactSide& self = fromA ? entry.a : entry.b;
    const Ref<SceneObject>& target = self.body ? self.body : self.collider;
    Collision collision;
    deliver(target, "onCollisionEnter", [&](Component& component) {
        if (describe(entry, fromA, collision)) component.onCollisionEnter(collision);
    });
}

} // namespace

void ContactDispatch::triggers(std::span<const TriggerEntry> entries) {
    for (const auto& entry : entries) {
        deliverTrigger(entry.a, entry.b);
        deliverTrigger(entry.b, entry.a);
    }
}

void ContactDispatch::collisions(std::span<const CollisionEntry> entries) {
    for (const auto& entry : entries) {
        deliverCollision(entry, true);
        deliverCollision(entry, false);
    }
}

} // namespace engine
