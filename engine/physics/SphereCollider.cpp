/*
 * Gives the physics a Bullet sphere and its volume, both from one scaled radius. The setters check
 * a value before storing it; describe binds the fields directly to the members, so it registers
 * the same checks.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/physics/ColliderSizes.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace engine {

void SphereCollider::describe(TypeBuilder<SphereCollider>& b) {
    describeCollider(b);
    b.field("center", &SphereCollider::center_);
    b.field("radius", &SphereCollider::radius_);
    b.check([](const SphereCollider& c) { return ColliderSizes::offset("center", c.center_); });
    b.check([](const SphereCollider& c) { return ColliderSizes::positive("radius", c.radius_); });
}

void SphereCollider::center(glm::vec3 local) {
    // A refused value returns here, so the old centre stays and shapeChanged is not called.
    if (auto fault = ColliderSizes::offset("center", local); !fault.empty()) return refuse(fault);
    center_ = local;
    shapeChanged();
}

void SphereCollider::radius(float local) {
    if (auto fault = ColliderSizes::positive("radius", local); !fault.empty()) return refuse(fault);
    radius_ = local;
    shapeChanged();
}

// A sphere has a single radius, so the largest axis decides: 0.5 at scale (1, 3, 2) gives 1.5.
float SphereCollider::scaledRadius(glm::vec3 scale) const { return radius_ * std::max({scale.x, scale.y, scale.z}); }

std::unique_ptr<btCollisionShape> SphereCollider::createShape(glm::vec3 scale) {
    return std::make_unique<btSphereShape>(scaledRadius(scale));
}

// Must use the same radius as createShape, since a body's mass is shared out by volume.
float SphereCollider::volume(glm::vec3 scale) const {
    const float r = scaledRadius(scale);
    return 4.0f / 3.0f * glm::pi<float>() * r * r * r;
}

} // namespace engine
