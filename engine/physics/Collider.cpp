/*
 * Keeps a collider's place in the physics world in step with its component, and leads from Bullet
 * objects back to colliders. Enabling adds it; disabling or destroying it removes it if it is
 * still registered. A changed shape or trigger flag removes and adds it again, which does nothing
 * for an unregistered collider, since the new values are read when it enters.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace engine {

Collider::WorldState::WorldState() = default;
Collider::WorldState::~WorldState() = default;

Collider::Collider() = default;

Collider::~Collider() {
    // Not registered means that onDisable or the world has already taken it out; a null find()
    // means that there is no world left to leave.
    if (!state_.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::find()) world->remove(*this);
}

void Collider::isTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    shapeChanged();
}

void Collider::friction(float value) {
    if (!std::isfinite(value) || value < 0.0f) return refuse(fmt::format("a friction of {}", value));
    friction_ = value;
}

void Collider::bounciness(float value) {
    if (!std::isfinite(value) || value < 0.0f || value > 1.0f) return refuse(fmt::format("a bounciness of {}", value));
    bounciness_ = value;
}

void Collider::onEnable() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->add(*this);
}

void Collider::onDisable() {
    if (!state_.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::find()) world->remove(*this);
}

void Collider::shapeChanged() {
    if (!state_.registered) return;
    PhysicsWorld* world = PhysicsWorld::find();
    if (!world) return;
    world->remove(*this);
    world->add(*this);
}

void Collider::refuse(std::string_view what) const {
    Log::error("{} '{}': refused {}", typeName(), sceneObject().path(), what);
}

std::string Collider::materialFault() const {
    if (friction_ < 0.0f) return fmt::format("friction: {} is below 0", friction_);
    if (bounciness_ < 0.0f || bounciness_ > 1.0f) return fmt::format("bounciness: {} is outside 0-1", bounciness_);
    return {};
}

std::string Collider::placementFault() const {
    if (!staticOnly()) return {};
    // The search covers the collider's own object and those above it. A kinematic body is accepted
    // because it isn't pushed by contacts.
    const Rigidbody* body = sceneObject().getComponentInParent<Rigidbody>();
    if (body && !body->isKinematic())
        return fmt::format("collides only as static ground, but the Rigidbody on '{}' is not kinematic",
                           body->sceneObject().path());
    return {};
}

Collider* Collider::fromBullet(const btCollisionObject& object, int childIndex) {
    if (object.getUserIndex() == kColliderTag) return static_cast<Collider*>(object.getUserPointer());
    if (object.getUserIndex() != kBodyTag) return nullptr;
    // The child index of a body's compound shape is used directly as an index into parts, so both
    // must keep the same order.
    const auto& parts = static_cast<const Rigidbody*>(object.getUserPointer())->state_.parts;
    // A body made of one collider has that collider's shape and no parts to tell apart.
    if (parts.size() == 1) return parts.front();
    // Bullet may report a negative index when a contact has no child shape.
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= parts.size()) return nullptr;
    return parts[static_cast<std::size_t>(childIndex)];
}

void Collider::buildShape() {
    // Mirrored objects have negative scales; a scale of -2 sizes the shape as 2 does.
    const glm::vec3 scale = glm::abs(transform().lossyScale());
    state_.shape = createShape(scale);
    state_.shape->setUserPointer(this);
}

void Collider::shapePose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    rotation = t.rotation();
    // The offset already includes the scale, so it is only rotated here: an offset of (2, 0, 0) on
    // an object at (5, 0, 0) turned 90 degrees about y ends at (5, 0, -2).
    position = t.position() + rotation * shapeOffset(glm::abs(t.lossyScale()));
}

} // namespace engine
