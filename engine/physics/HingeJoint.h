#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

class btDiscreteDynamicsWorld;
class btRigidBody;
class btTypedConstraint;
class btVector3;
struct btJointFeedback;

namespace engine {

class Rigidbody;

// A hinge between the Rigidbody on this object and connectedBody, turning about axis through
// anchor (both in this object's space). The connected side is fixed where the anchor is at
// the moment the hinge connects. Without a connected body (none, gone, or not in the world)
// the hinge holds this body to the fixed world where it stands then. Hinged bodies do not
// collide with each other. The hinge corrects its drift harder than contacts do and gets
// more solver passes, so a trailer neither sags nor stretches. Removing or disabling the
// component releases the bodies at once.
// By default the bodies turn only about axis. A pitch or roll limit above zero lets them also
// tilt against each other up to that many degrees, as a trailer's kingpin does on a fifth
// wheel: roll is about the object's forward (z) made square to axis (its x when axis is
// along z), pitch about the direction square to both.
class HingeJoint : public Component {
public:
    HingeJoint();
    ~HingeJoint() override;
    static void describe(TypeBuilder<HingeJoint>& b);

    Ref<Rigidbody> connectedBody() const { return connectedBody_; }
    // Connects to body before the next physics step; null holds the hinge to the world.
    void connectedBody(Ref<Rigidbody> body);
    glm::vec3 anchor() const { return anchor_; }
    void anchor(glm::vec3 local);
    glm::vec3 axis() const { return axis_; }
    // Not zero.
    void axis(glm::vec3 local);
    float pitchLimit() const { return pitchLimit_; }
    // Degrees, from 0 (no pitch) to kLargestTilt.
    void pitchLimit(float degrees);
    float rollLimit() const { return rollLimit_; }
    // Degrees, from 0 (no roll) to kLargestTilt.
    void rollLimit(float degrees);

    // The roll axis in this object's space.
    glm::vec3 rollAxis() const;

    // Past this (degrees) the joint's angles lose their meaning.
    static constexpr float kLargestTilt = 80.0f;

    // The Bullet joint the component builds, with its solver settings, between a and b (b may
    // be Bullet's fixed body): pivot, axis and roll axis in each body's centre-of-mass frame.
    // Also for code that builds a Bullet world of its own to compare against.
    struct BulletFrame {
        const btVector3& pivot;
        const btVector3& axis;
        const btVector3& roll;
    };
    static std::unique_ptr<btTypedConstraint> makeBulletJoint(btRigidBody& a, const BulletFrame& inA, btRigidBody& b,
                                                              const BulletFrame& inB, float pitchLimit, float rollLimit);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    // What the physics world keeps on the joint.
    struct WorldState {
        WorldState();
        ~WorldState();
        bool registered = false;
        bool dirty = true;
        std::unique_ptr<btTypedConstraint> constraint;
        // What Bullet's solver gave at the pin, and the pin force of the last substep on each
        // body (world space, newtons) with the pin in each body's centre-of-mass frame.
        std::unique_ptr<btJointFeedback> feedback;
        glm::vec3 pinForceOwn{0.0f};
        glm::vec3 pinForceConnected{0.0f};
        glm::vec3 pinOwn{0.0f};
        glm::vec3 pinConnected{0.0f};
        // The bodies the Bullet hinge was built for, and their build versions then.
        const Rigidbody* ownBody = nullptr;
        uint32_t ownVersion = 0;
        const Rigidbody* connected = nullptr;
        uint32_t connectedVersion = 0;
        // Where the connected side was fixed: in the connected object's frame (metres), or in
        // the world when held to it.
        bool captured = false;
        const Rigidbody* capturedFor = nullptr;
        glm::vec3 fixedAnchor{0.0f};
        glm::vec3 fixedAxis{1.0f, 0.0f, 0.0f};
        glm::vec3 fixedRollAxis{0.0f, 0.0f, 1.0f};
    };

    std::string fault() const;
    void changed();
    // True when the Bullet hinge no longer matches the bodies.
    bool needsRebuild() const;
    // Builds the Bullet hinge; does nothing while this object's body is not in the world.
    void build(btDiscreteDynamicsWorld& world);
    void removeFromBullet(btDiscreteDynamicsWorld& world);
    // Before a substep's actions: gives both bodies the pin force of the last substep, so that
    // what pushes them first (raycast wheels) already feels the load the joint carries;
    // Bullet's solve then adds only what changed.
    void carryPinForce(float seconds);
    void capture(const Rigidbody* connected);
    void refuseTilt(const char* what) const;

    Ref<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    float pitchLimit_ = 0.0f;
    float rollLimit_ = 0.0f;
    WorldState state_;
};

} // namespace engine
