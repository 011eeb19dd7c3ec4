#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Rigidbody;

// Base of every collider. A collider moves with the nearest enabled Rigidbody on its own
// object or above it; with none it is static: level ground, a wall, a trigger volume. Sizes
// are in the object's local units, so the object's world scale applies (taken when the
// collider enters the world). A trigger reports the colliders that enter it and stops
// nothing. An active and enabled collider is in the world; switching it or its object off,
// or removing it, takes it out at once. Changing its kind (isTrigger) or a size takes it out
// and puts it back, so its body is rebuilt around what it is now. Sizes past PhysicsLimits
// are refused; a static collider whose shape still reaches out of range (an absurd scale or
// place) is left out of the world, logged once.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value);
    // Friction coefficient: 0 slides, 1 grips well; the two colliders' values are averaged.
    float friction() const { return friction_; }
    void friction(float value);
    // 0 stops dead, 1 bounces back at full speed; the two colliders' values are averaged.
    float bounciness() const { return bounciness_; }
    void bounciness(float value);

    // The body this collider moves with; null for a static collider or one not in the world.
    Rigidbody* attachedRigidbody() const { return state_.body; }

    // The collider a Bullet contact or ray hit belongs to: the object's own collider, or
    // part childIndex of a body's shape. Null for any other Bullet object.
    static Collider* fromBullet(const btCollisionObject& object, int childIndex);
    // Tags on Bullet objects (their user index): a collider's own object, or a body.
    static constexpr int kColliderTag = 1;
    static constexpr int kBodyTag = 2;

    void onEnable() override;
    void onDisable() override;

protected:
    Collider();

    // The fields every collider has, for the describe() of each kind.
    template <class T>
    static void describeCollider(TypeBuilder<T>& b) {
        b.template field<bool>("isTrigger", &Collider::isTrigger_);
        b.template field<float>("friction", &Collider::friction_);
        b.template field<float>("bounciness", &Collider::bounciness_);
        b.check([](const T& c) { return c.materialFault(); });
        b.check([](const T& c) { return c.placementFault(); });
    }

    // The shape for the object's world scale (absolute values per axis).
    virtual std::unique_ptr<btCollisionShape> createShape(glm::vec3 scale) = 0;
    // Where the shape's origin sits, in metres along the object's axes.
    virtual glm::vec3 shapeOffset(glm::vec3 scale) const {
        (void)scale;
        return glm::vec3(0.0f);
    }
    // Cubic metres: a body spreads its mass over its colliders by volume.
    virtual float volume(glm::vec3 scale) const = 0;
    // Triangle meshes and height fields collide only as static (or kinematic) ground.
    virtual bool staticOnly() const { return false; }

    // A size or shape value changed: the collider takes its new shape into the world.
    void shapeChanged();
    // Logs that a run-time value was refused, naming the collider.
    void refuse(std::string_view what) const;

private:
    friend class BodyBuilder;
    friend class ContactTracker;
    friend class PhysicsWorld;

    // What the physics world keeps on the collider while it is in the world.
    struct WorldState {
        WorldState();
        ~WorldState();
        bool registered = false;
        uint64_t id = 0;           // order of entry; contact pairs are sorted by it
        Rigidbody* body = nullptr; // null: static
        std::unique_ptr<btCollisionShape> shape;
        // Static colliders and triggers are objects of their own; solid colliders of a body
        // are parts of the body's shape.
        std::unique_ptr<btCollisionObject> object;
        // A trigger on a body: its pose relative to the body's centre-of-mass frame.
        glm::vec3 offsetPosition{0.0f};
        glm::quat offsetRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // A static collider: the object's pose and layer as last put into the world.
        glm::vec3 lastPosition{0.0f};
        glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
        int32_t layer = 0;
        // A static collider left out of the world for being out of range was logged.
        bool outOfRangeLogged = false;
    };

    std::string materialFault() const;
    std::string placementFault() const;
    // Makes the shape for the object's current world scale.
    void buildShape();
    // The pose of the shape's origin in world space, from the object's transform.
    void shapePose(glm::vec3& position, glm::quat& rotation) const;

    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    WorldState state_;
};

} // namespace engine
