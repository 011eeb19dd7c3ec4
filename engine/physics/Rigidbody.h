#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;

// A physics body: the object it sits on moves as Bullet simulates it. Its shape is made of
// the colliders on its object and on the objects below it (down to the next Rigidbody); its
// mass is spread over them by volume. Units: kilograms, metres, seconds, newtons, radians.
//
// Between physics steps the body and the object's transform agree: after each step the
// body's pose is written to the transform, and before each step a transform that game code
// moved moves the body there (a teleport for a dynamic body, a smooth move over the step for
// a kinematic one). Values that are not finite or past PhysicsLimits are refused and
// logged, and leave the body as it was. A body that runs out of range all the same is taken
// out of the simulation, logged once, until it is rebuilt (PhysicsWorld).
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    static void describe(TypeBuilder<Rigidbody>& b);

    float mass() const { return mass_; }
    // Above 0 and at most PhysicsLimits::kHeaviestMass; a body that is not kinematic needs a mass.
    void mass(float kilograms);
    // Linear drag: velocity decays by e^(-drag * t).
    float drag() const { return drag_; }
    void drag(float value);
    float angularDrag() const { return angularDrag_; }
    void angularDrag(float value);
    bool useGravity() const { return useGravity_; }
    void useGravity(bool value);
    // A kinematic body is moved only by its transform and pushes dynamic bodies aside.
    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool value);
    // Below this speed (m/s, and rad/s when turning) for two seconds the body falls asleep.
    float sleepThreshold() const { return sleepThreshold_; }
    void sleepThreshold(float metresPerSecond);

    // Metres per second, world space.
    glm::vec3 velocity() const;
    void velocity(glm::vec3 metresPerSecond);
    // Radians per second about the world axes.
    glm::vec3 angularVelocity() const;
    void angularVelocity(glm::vec3 radiansPerSecond);
    // Velocity of the body at a world point (m/s).
    glm::vec3 GetPointVelocity(glm::vec3 worldPoint) const;

    // Centre of mass in metres along the object's own axes. Setting it turns the automatic
    // centre (the one computed from the colliders) off; ResetCenterOfMass turns it back on.
    glm::vec3 centerOfMass() const { return automaticCenterOfMass_ ? state_.principalPosition : centerOfMass_; }
    void centerOfMass(glm::vec3 local);
    void ResetCenterOfMass();
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    glm::vec3 worldCenterOfMass() const;

    // Forces act over the next physics step (newtons, world space); a torque in N*m. A force
    // wakes a sleeping body, unless it is zero: then nothing happens. A body that forces push
    // without moving it still falls asleep.
    void AddForce(glm::vec3 force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPosition);
    void AddTorque(glm::vec3 torque);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The object's pose as the physics world has it now. Between steps it is the
    // transform's; during a step (inside a PhysicsAction) it is where Bullet has the body.
    glm::vec3 position() const;
    glm::quat rotation() const;

    // The Bullet body, for packages that extend the physics (raycast wheels); null while
    // the body is not in the world.
    btRigidBody* bulletBody() const { return state_.inBullet ? state_.body.get() : nullptr; }
    // Counts the times the body was rebuilt (shape, mass or centre of mass changed).
    uint32_t buildVersion() const { return state_.version; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class BodyBuilder;
    friend class Collider;
    friend class ContactTracker;
    friend class HingeJoint;
    friend class PhysicsWorld;

    // What the physics world keeps on the body.
    struct WorldState {
        WorldState();
        ~WorldState();
        bool registered = false;
        bool inBullet = false;
        bool dirty = true; // shape or mass properties must be rebuilt before the next step
        uint32_t version = 0;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound; // null when one collider is the shape
        std::vector<Collider*> solids;             // solid colliders that move with the body
        std::vector<Collider*> parts;              // those in the shape, in the order of its children
        // Shapes of colliders that left; Bullet may point at them until the next rebuild.
        std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
        std::vector<Collider*> triggers;           // trigger objects that move with the body
        // From the object's frame to the body's centre-of-mass frame.
        glm::vec3 principalPosition{0.0f};
        glm::quat principalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The object's pose as last written to (or read from) its transform.
        glm::vec3 lastPosition{0.0f};
        glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
        int32_t layer = 0;
        // Forces of the current step, world space, applied in every substep.
        glm::vec3 force{0.0f};
        glm::vec3 torque{0.0f};
        bool hasForces = false;
        // A kinematic body moving over this step: the pose it started from and its target.
        bool moving = false;
        glm::vec3 moveFromPosition{0.0f};
        glm::quat moveFromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // Awake at the start of the step: its pose is written back after it.
        bool awake = false;
        // Linear velocity before the current substep: collisions report it.
        glm::vec3 velocityBefore{0.0f};
        // Its being out of range was logged; cleared once it is back in the simulation.
        bool outOfRangeLogged = false;
        // Velocities set while the body is not in the world yet.
        glm::vec3 velocity{0.0f};
        glm::vec3 angularVelocity{0.0f};
    };

    // Logs that a value was refused, naming the body.
    void refuse(std::string_view what) const;
    std::string massFault() const;
    std::string centerFault() const;
    // Rebuild before the next step or ray cast.
    void markDirty();
    // Adds to the forces of the coming step and wakes the body; zero does neither.
    void load(glm::vec3 force, glm::vec3 torque);
    // Body frame (centre of mass) of the given object pose.
    void bodyPose(glm::vec3 objectPosition, glm::quat objectRotation, glm::vec3& position, glm::quat& rotation) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool automaticCenterOfMass_ = true;
    glm::vec3 centerOfMass_{0.0f};
    float sleepThreshold_ = 0.1f;
    WorldState state_;
};

} // namespace engine
