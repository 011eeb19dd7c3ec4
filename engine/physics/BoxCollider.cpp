/*
 * Turns a box's centre and size into a Bullet shape and a volume. A setter stores its value only
 * once the check passes, then calls shapeChanged so that a collider already in the world takes the
 * new shape; describe attaches the same checks to the fields.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderSizes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace engine {

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) {
    describeCollider(b);
    b.field("center", &BoxCollider::center_);
    b.field("size", &BoxCollider::size_);
    b.check([](const BoxCollider& c) { return ColliderSizes::offset("center", c.center_); });
    b.check([](const BoxCollider& c) { return ColliderSizes::positiveSides("size", c.size_); });
}

void BoxCollider::center(glm::vec3 local) {
    if (auto fault = ColliderSizes::offset("center", local); !fault.empty()) return refuse(fault);
    center_ = local;
    shapeChanged();
}

void BoxCollider::size(glm::vec3 local) {
    if (auto fault = ColliderSizes::positiveSides("size", local); !fault.empty()) return refuse(fault);
    size_ = local;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(glm::vec3 scale) {
    // btBoxShape takes half extents: a side of 2 at scale 3 gives 2 * 3 * 0.5 = 3, for a box 6
    // metres wide.
    const glm::vec3 half = size_ * scale * 0.5f;
    auto shape = std::make_unique<btBoxShape>(bullet::toBt(half));
    shape->setMargin(ColliderSizes::margin(half));
    return shape;
}

float BoxCollider::volume(glm::vec3 scale) const {
    const glm::vec3 extent = size_ * scale;
    return extent.x * extent.y * extent.z;
}

} // namespace engine
