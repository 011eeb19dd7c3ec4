#pragma once

#include "engine/loop/System.h"
#include "engine/physics/PhysicsConfig.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

class btDynamicsWorld;

namespace engine {

class BulletWorld;
class Collider;
class Component;
class ContactTracker;
class HingeJoint;
class PhysicsAction;
class Rigidbody;

// The engine's physics system, on Bullet (docs/architecture.md, "Physics"). Rigidbody,
// collider and joint components enter it when they are enabled and leave it at once when
// they are disabled or removed. Each fixed step of the game it moves bodies whose transforms
// game code moved, runs Bullet in substeps of substepSeconds (4 x 0.005 s in a 0.02 s step),
// writes the body poses back to the transforms and reports the collider pairs that began to
// touch through ContactDispatch. Settings come from content/config/physics.json.
class PhysicsWorld final : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's physics world, or null when it has none.
    static PhysicsWorld* find();

    std::string_view systemName() const override { return "physics"; }
    // Reads content/config/physics.json; a broken file is logged and the defaults apply.
    void start() override;
    void shutdown() override;
    void beforePhysicsStep(float seconds) override;
    void physicsStep(float seconds) override;
    void afterPhysicsStep(float seconds) override;

    // Replaces every setting, as start() does with the file's.
    void configure(const PhysicsConfig& config);
    const PhysicsConfig& config() const { return config_; }
    glm::vec3 gravity() const { return config_.gravity; }
    void gravity(glm::vec3 metresPerSecondSquared);
    float substepSeconds() const { return config_.substepSeconds; }
    // Above 0 and no longer than 0.02 s; the fixed step is split into whole substeps.
    void substepSeconds(float seconds);
    // Colliders on layers a and b pass through each other (ignore) or collide.
    void ignoreLayerCollision(int32_t a, int32_t b, bool ignore = true);
    bool getIgnoreLayerCollision(int32_t a, int32_t b) const { return !config_.collides(a, b); }

    // The nearest collider along the ray from origin in direction (need not be unit length).
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, const RaycastOptions& options = {});

    // Code that takes part in every substep (see PhysicsAction); kept in the order added. A
    // call that throws is logged (naming the action's object when the action is a component)
    // and the action sits out the rest of that fixed step; the step goes on without it.
    void addAction(PhysicsAction& action);
    void removeAction(PhysicsAction& action);

    // Everything waiting to enter or be rebuilt goes into the world now (done before each
    // step and ray cast anyway).
    void flush();

private:
    friend class Collider;
    friend class HingeJoint;
    friend class Rigidbody;

    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(HingeJoint& joint);
    void remove(HingeJoint& joint);

    // Bullet calls this before each substep: the step's forces, carried triggers, actions.
    static void beforeSubstep(btDynamicsWorld* world, float seconds);
    void prepareSubstep(float seconds);
    void runSubstep(int index, int substeps, float seconds);
    void restartBullet();
    // Layer filters changed: every body and static collider enters the world anew.
    void refilterAll();
    // Bodies and static colliders whose layer changed, and those out of the world for being
    // out of range that game code moved, are built anew in this step's flush.
    void markRebuilds();
    // The nearest enabled body on the collider's object or above it.
    Rigidbody* homeOf(const Collider& collider) const;
    void detachFromHome(Collider& collider);
    void settleColliders();
    void rebuildBodies();
    // A collider without a body becomes an object of its own, unless its shape is out of range.
    void buildStatic(Collider& collider);
    // Takes a body out of Bullet where it is, logged once; a rebuild (a change, or a move by
    // game code) brings it back.
    void switchOff(Rigidbody& body, std::string_view why);
    void rebuildJoints();
    void releaseJointsOf(const Rigidbody& body);
    void restartWhenEmpty();
    // Bodies and static colliders whose transforms game code moved go there.
    void followTransforms();
    void followTransform(Rigidbody& body);
    void followTransform(Collider& collider);
    void moveKinematicBodies(int substep, int substeps);
    void switchOffRunaways();
    void writeTransforms();
    void report();
    bool empty() const;

    PhysicsConfig config_;
    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> statics_;
    std::vector<Collider*> homeless_;
    std::vector<HingeJoint*> joints_;
    struct ActionEntry {
        PhysicsAction* action;
        const Component* component; // the action itself, when it is a component
        bool failed = false;         // threw during this fixed step
    };
    std::vector<ActionEntry>::iterator findAction(const PhysicsAction& action);
    // Calls call(action) for every action that has not failed in this step, guarded.
    template <class F>
    void runActions(const char* callback, F&& call);

    std::vector<ActionEntry> actions_;
    uint64_t nextColliderId_ = 1;
    bool rehome_ = false;
    bool stepped_ = false;
    bool stepping_ = false;
};

} // namespace engine
