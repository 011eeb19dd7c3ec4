#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of size metres (before the object's scale), centred at center in the object's space.
class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>& b);

    glm::vec3 center() const { return center_; }
    void center(glm::vec3 local);
    glm::vec3 size() const { return size_; }
    // Every side above 0 and at most PhysicsLimits::kLargestSize.
    void size(glm::vec3 local);

protected:
    std::unique_ptr<btCollisionShape> createShape(glm::vec3 scale) override;
    glm::vec3 shapeOffset(glm::vec3 scale) const override { return center_ * scale; }
    float volume(glm::vec3 scale) const override;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

} // namespace engine
