/*
 * Turns a capsule's radius, end-to-end height and axis into a Bullet shape and a volume. Both
 * createShape and volume go through scaledSize, so the mass share a body derives from the volume
 * matches the shape that collides. Setters refuse a bad value and keep the old one; an accepted
 * value is stored before shapeChanged puts it into the world.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/physics/ColliderSizes.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace engine {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& b) {
    describeCollider(b);
    b.field("center", &CapsuleCollider::center_);
    b.field("radius", &CapsuleCollider::radius_);
    b.field("height", &CapsuleCollider::height_);
    b.field("direction", &CapsuleCollider::direction_);
    b.check([](const CapsuleCollider& c) { return c.fault(); });
}

std::string CapsuleCollider::fault() const {
    if (auto fault = ColliderSizes::offset("center", center_); !fault.empty()) return fault;
    if (auto fault = ColliderSizes::positive("radius", radius_); !fault.empty()) return fault;
    if (auto fault = ColliderSizes::positive("height", height_); !fault.empty()) return fault;
    if (direction_ < 0 || direction_ > 2) return fmt::format("direction: {} is not 0 (x), 1 (y) or 2 (z)", direction_);
    return {};
}

void CapsuleCollider::center(glm::vec3 local) {
    if (auto fault = ColliderSizes::offset("center", local); !fault.empty()) return refuse(fault);
    center_ = local;
    shapeChanged();
}

void CapsuleCollider::radius(float local) {
    if (auto fault = ColliderSizes::positive("radius", local); !fault.empty()) return refuse(fault);
    radius_ = local;
    shapeChanged();
}

void CapsuleCollider::height(float local) {
    if (auto fault = ColliderSizes::positive("height", local); !fault.empty()) return refuse(fault);
    height_ = local;
    shapeChanged();
}

void CapsuleCollider::direction(int32_t axis) {
    if (axis < 0 || axis > 2) return refuse(fmt::format("direction {}", axis));
    direction_ = axis;
    shapeChanged();
}

void CapsuleCollider::scaledSize(glm::vec3 scale, float& radius, float& straight) const {
    const auto axis = static_cast<glm::length_t>(direction_);
    float across = 0.0f;
    // The cross-section must stay round, so the larger of the two scales across the axis sets the
    // radius.
    for (glm::length_t i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    radius = radius_ * across;
    // With radius 0.5, height 2, direction 1 and scale (1, 2, 3), the radius is 1.5 and the
    // straight part 2 * 2 - 3 = 1. Clamping at 0 leaves a sphere when the height is under twice
    // the radius.
    straight = std::max(0.0f, height_ * scale[axis] - 2.0f * radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(glm::vec3 scale) {
    float radius = 0.0f;
    float straight = 0.0f;
    scaledSize(scale, radius, straight);
    // Bullet wants the straight length without the caps, and its plain btCapsuleShape lies along
    // y.
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

float CapsuleCollider::volume(glm::vec3 scale) const {
    float radius = 0.0f;
    float straight = 0.0f;
    scaledSize(scale, radius, straight);
    // A cylinder plus the two half spheres, with pi * r * r factored out.
    return glm::pi<float>() * radius * radius * (straight + 4.0f / 3.0f * radius);
}

} // namespace engine
