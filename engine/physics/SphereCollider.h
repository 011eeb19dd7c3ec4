#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of radius metres (scaled by the largest axis of the object's scale), centred at
// center in the object's space.
class SphereCollider : public Collider {
public:
    static void describe(TypeBuilder<SphereCollider>& b);

    glm::vec3 center() const { return center_; }
    void center(glm::vec3 local);
    float radius() const { return radius_; }
    // Above 0 and at most PhysicsLimits::kLargestSize.
    void radius(float local);

protected:
    std::unique_ptr<btCollisionShape> createShape(glm::vec3 scale) override;
    glm::vec3 shapeOffset(glm::vec3 scale) const override { return center_ * scale; }
    float volume(glm::vec3 scale) const override;

private:
    float scaledRadius(glm::vec3 scale) const;

    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

} // namespace engine
