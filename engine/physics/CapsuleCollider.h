#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one of the object's axes (direction 0 = x, 1 = y, 2 = z): height metres
// from end to end, radius metres, centred at center. A height below twice the radius
// makes a sphere.
class CapsuleCollider : public Collider {
public:
    static void describe(TypeBuilder<CapsuleCollider>& b);

    glm::vec3 center() const { return center_; }
    void center(glm::vec3 local);
    float radius() const { return radius_; }
    void radius(float local);
    float height() const { return height_; }
    void height(float local);
    int32_t direction() const { return direction_; }
    void direction(int32_t axis);

protected:
    std::unique_ptr<btCollisionShape> createShape(glm::vec3 scale) override;
    glm::vec3 shapeOffset(glm::vec3 scale) const override { return center_ * scale; }
    float volume(glm::vec3 scale) const override;

private:
    std::string fault() const;
    // Radius and the length of the straight part between the two half spheres, in metres.
    void scaledSize(glm::vec3 scale, float& radius, float& straight) const;

    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int32_t direction_ = 1;
};

} // namespace engine
