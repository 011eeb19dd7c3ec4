#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

class btCollisionShape;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btTransform;
class btVector3;

namespace engine {

class Collider;
class PhysicsConfig;
class Rigidbody;

// Makes the Bullet objects of bodies and static colliders from their components and puts
// them into the Bullet world, with the layer filters of the physics settings.
class BodyBuilder {
public:
    // Builds (or rebuilds) the body from its colliders and settings, at its transform's pose,
    // keeping its velocities, and puts it and its triggers into the world. False when its
    // shape reaches out of range (PhysicsLimits): it is built but left out of the world.
    static bool buildBody(Rigidbody& body, btDiscreteDynamicsWorld& world, const PhysicsConfig& config);
    // Takes the body and its triggers out of the world; the Bullet objects stay for a rebuild.
    static void removeBody(Rigidbody& body, btDiscreteDynamicsWorld& world);
    // Makes a collider without a body an object of its own (ground, wall or trigger). False
    // when its shape reaches out of range: it gets no object and stays out of the world.
    static bool buildStatic(Collider& collider, btDiscreteDynamicsWorld& world, const PhysicsConfig& config);
    static void removeStatic(Collider& collider, btDiscreteDynamicsWorld& world);
    // Moves a static collider to where its transform is now.
    static void moveStatic(Collider& collider, btDiscreteDynamicsWorld& world);
    // Gives the body the world's gravity, or none when its gravity is off.
    static void applyGravity(Rigidbody& body, glm::vec3 gravity);
    // Bullet's damping factor for a drag that decays velocity by e^(-drag * t).
    static float damping(float drag);

private:
    // A solid collider of the body with its pose in the body object's frame.
    struct Part;

    static std::vector<Part> gatherParts(Rigidbody& body, glm::vec3 objectPosition, glm::quat objectRotation);
    // The body's shape from its parts, its centre of mass (principal frame) and inertia.
    static btCollisionShape& assembleShape(Rigidbody& body, const std::vector<Part>& parts, btVector3& inertia);
    // Mass, kinematic or dynamic, continuous collision, drag and sleeping.
    static void configureMotion(Rigidbody& body, const btVector3& inertia);
    static void place(btRigidBody& body, const btTransform& pose, glm::vec3 linear, glm::vec3 angular);
    // A trigger on the body: an object of its own that the world moves with the body.
    static void buildCarriedTrigger(Rigidbody& body, Collider& trigger, glm::vec3 objectPosition,
                                    glm::quat objectRotation, btDiscreteDynamicsWorld& world,
                                    const PhysicsConfig& config);
};

} // namespace engine
