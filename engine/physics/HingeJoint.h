#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

class btDiscreteDynamicsWorld;
class btHingeConstraint;

namespace engine {

class Rigidbody;

// A hinge between the Rigidbody on this object and connectedBody, turning about axis through
// anchor (both in this object's space). The connected side is fixed where the anchor is at
// the moment the hinge connects. Without a connected body (none, gone, or not in the world)
// the hinge holds this body to the fixed world where it stands then. Hinged bodies do not
// collide with each other. The hinge corrects its drift harder than contacts do and gets
// more solver passes, so a trailer neither sags nor stretches. Removing or disabling the
// component releases the bodies at once.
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
        std::unique_ptr<btHingeConstraint> constraint;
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
    };

    std::string fault() const;
    void changed();
    // True when the Bullet hinge no longer matches the bodies.
    bool needsRebuild() const;
    // Builds the Bullet hinge; does nothing while this object's body is not in the world.
    void build(btDiscreteDynamicsWorld& world);
    void removeFromBullet(btDiscreteDynamicsWorld& world);
    void capture(const Rigidbody* connected);

    Ref<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    WorldState state_;
};

} // namespace engine
