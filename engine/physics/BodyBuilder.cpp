/*
 * Builds, moves and removes the Bullet objects behind rigid bodies and colliders. buildBody()
 * gathers the solid colliders as parts, joins them into one shape around the centre of mass, sets
 * the body's motion and pose, adds it to the world and then builds the triggers it carries.
 * Colliders without a body go through buildStatic(), moveStatic() and removeStatic(). Bullet holds
 * raw pointers to shapes that the components own, so old shapes are kept in retiredShapes until
 * the body has taken its new one.
 */
#include "engine/physics/BodyBuilder.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsConfig.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using bullet::toBt;
using bullet::toGlm;

namespace {

// Inertia of a body without colliders: a solid ball half a metre across (2/5 m r^2).
constexpr float kPointMassInertia = 0.1f;
// Continuous collision for a body that moves more than this share of its smallest extent in
// a substep, with a swept sphere of this share of it.
constexpr float kCcdMotionShare = 0.5f;
constexpr float kCcdSphereShare = 0.2f;
// A part this close to the body frame needs no compound shape around it.
constexpr float kNegligibleOffset = 1e-5f;
// Compared with the w of a unit quaternion, the cosine of half the angle: 1 - 1e-6 allows a turn
// of about 0.16 degrees.
constexpr float kNegligibleTurn = 1e-6f;
// Keeps the total volume above zero, so that sharing out the mass never divides by zero.
constexpr float kSmallestVolume = 1e-9f;

// One bit per layer: layer 3 gives 8. The layer must lie within 0 to 31 for the shift to be
// defined.
int filterGroup(int32_t layer) { return static_cast<int>(1u << static_cast<uint32_t>(layer)); }
int filterMask(const PhysicsConfig& config, int32_t layer) { return static_cast<int>(config.collisionMask(layer)); }

// The pose of a collider's shape in the frame of the object at (position, rotation).
btTransform localPose(glm::vec3 position, glm::quat rotation, glm::vec3 shapePosition, glm::quat shapeRotation) {
    // For an unturned object at (10, 0, 0), a shape at (10, 2, 0) gets the local position (0, 2,
    // 0).
    const glm::quat inverse = glm::inverse(rotation);
    return toBt(inverse * (shapePosition - position), inverse * shapeRotation);
}

bool isIdentity(const btTransform& t) {
    // The absolute value is needed because q and -q are the same turn.
    return t.getOrigin().length() < kNegligibleOffset && std::fabs(t.getRotation().getW()) > 1.0f - kNegligibleTurn;
}

// The shape at pose reaches past where bodies and colliders may be.
bool reachesTooFar(const btCollisionShape& shape, const btTransform& pose) {
    btVector3 low;
    btVector3 high;
    shape.getAabb(pose, low, high);
    return !bullet::isWithin(toGlm(low), PhysicsLimits::kFarthestPosition) ||
           !bullet::isWithin(toGlm(high), PhysicsLimits::kFarthestPosition);
}

float smallestExtent(const btCollisionShape& shape) {
    btVector3 low;
    btVector3 high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 extent = high - low;
    return std::min({extent.x(), extent.y(), extent.z()});
}

} // namespace

// Bullet multiplies velocity by (1 - damping)^dt, so this choice makes it decay as exp(-drag * dt)
// whatever the step length. Drag 1 gives about 0.632, which leaves 0.607 of the speed after half a
// second; drag 0 gives no damping.
float BodyBuilder::damping(float drag) { return 1.0f - std::exp(-drag); }

// One solid collider on its way into the body's shape; volume serves only as its weight when the
// mass is shared out.
struct BodyBuilder::Part {
    Collider* collider;
    btTransform local; // in the object's frame
    float volume;
};

// Works for a first build and for a rebuild, and keeps the velocity across both. Returns false
// when the shape reaches too far: the body then exists with its pose set but is not in the world,
// and inBullet is false.
bool BodyBuilder::buildBody(Rigidbody& rb, btDiscreteDynamicsWorld& world, const PhysicsConfig& config) {
    auto& s = rb.state_;
    glm::vec3 linear = s.velocity;
    glm::vec3 angular = s.angularVelocity;
    // In the world, Bullet has the current velocity; outside it, the state does. The body leaves
    // the world before its shape, mass and flags change, so no cached contact refers to the old
    // ones.
    if (s.inBullet) {
        linear = toGlm(s.body->getLinearVelocity());
        angular = toGlm(s.body->getAngularVelocity());
        removeBody(rb, world);
    }
    const Transform& t = rb.transform();
    const glm::vec3 objectPosition = t.position();
    const glm::quat objectRotation = t.rotation();

    const std::vector<Part> parts = gatherParts(rb, objectPosition, objectRotation);
    btVector3 inertia(0, 0, 0);
    btCollisionShape& shape = assembleShape(rb, parts, inertia);
    // Mass 0 is only for construction, as configureMotion() sets the real one. Without a motion
    // state the pose is read and written on the body directly.
    if (!s.body) s.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &shape));
    else s.body->setCollisionShape(&shape);
    configureMotion(rb, inertia);
    if (rb.isKinematic_) linear = angular = glm::vec3(0.0f);

    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The parts were shifted into the principal frame, so the body needs a pose of its own, apart
    // from the object's.
    rb.bodyPose(objectPosition, objectRotation, position, rotation);
    place(*s.body, toBt(position, rotation), linear, angular);
    s.layer = rb.sceneObject().layer();
    s.dirty = false;
    ++s.version;
    // The object's pose is remembered here, not the body's.
    s.lastPosition = objectPosition;
    s.lastRotation = objectRotation;
    // Out of the world, the body and its triggers point at no old shape any more.
    if (reachesTooFar(shape, s.body->getWorldTransform())) {
        s.retiredShapes.clear();
        return false;
    }
    world.addRigidBody(s.body.get(), filterGroup(s.layer), filterMask(config, s.layer));
    // Must follow addRigidBody, which gives a dynamic body the world's gravity unless its flag
    // forbids it.
    applyGravity(rb, toGlm(world.getGravity()));
    // The old shapes are no longer pointed at.
    s.retiredShapes.clear();
    // Last, because each trigger takes its pose from the body's.
    for (Collider* trigger : s.triggers) buildCarriedTrigger(rb, *trigger, objectPosition, objectRotation, world, config);
    s.inBullet = true;
    return true;
}

// Gives each solid collider a fresh shape and its pose in the object's frame. A static-only
// collider is refused for a dynamic body but accepted for a kinematic one.
std::vector<BodyBuilder::Part> BodyBuilder::gatherParts(Rigidbody& rb, glm::vec3 objectPosition,
                                                        glm::quat objectRotation) {
    std::vector<Part> parts;
    for (Collider* c : rb.state_.solids) {
        if (c->staticOnly() && !rb.isKinematic_) {
            Log::error("{} '{}' collides only as static ground; it is left out of the body of '{}'", c->typeName(),
                       c->sceneObject().path(), rb.sceneObject().path());
            continue;
        }
        // The body, or its compound, may still point at the old shape until buildBody() swaps it,
        // so it is retired and not freed.
        if (c->state_.shape) rb.state_.retiredShapes.push_back(std::move(c->state_.shape));
        c->buildShape();
        glm::vec3 shapePosition{0.0f};
        glm::quat shapeRotation{1.0f, 0.0f, 0.0f, 0.0f};
        c->shapePose(shapePosition, shapeRotation);
        // A mirrored object has a negative scale, hence the absolute value.
        const float volume = std::max(c->volume(glm::abs(c->transform().lossyScale())), kSmallestVolume);
        parts.push_back({c, localPose(objectPosition, objectRotation, shapePosition, shapeRotation), volume});
    }
    return parts;
}

// Joins the parts into the shape the body will use, gives the inertia and stores the principal
// frame. The shape returned belongs to the state's compound or to the single collider, never to
// the caller.
btCollisionShape& BodyBuilder::assembleShape(Rigidbody& rb, const std::vector<Part>& parts, btVector3& inertia) {
    auto& s = rb.state_;
    auto compound = std::make_unique<btCompoundShape>();
    // The compound does not own its children. Child i is parts[i], which the loop that shifts them
    // relies on.
    for (const Part& part : parts) compound->addChildShape(part.local, part.collider->state_.shape.get());
    btTransform principal = btTransform::getIdentity();
    // A body of mass 2 without colliders gets an inertia of 0.2 about each axis.
    if (!rb.isKinematic_ && parts.empty()) inertia = btVector3(1, 1, 1) * (kPointMassInertia * rb.mass_);
    if (!rb.isKinematic_ && !parts.empty()) {
        // The mass spread over the parts by volume gives the centre of mass and the inertia.
        float totalVolume = 0.0f;
        for (const Part& part : parts) totalVolume += part.volume;
        std::vector<btScalar> masses;
        // With mass 10 and volumes 1 and 3, the parts get 2.5 and 7.5.
        for (const Part& part : parts) masses.push_back(rb.mass_ * part.volume / totalVolume);
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    }
    // A centre of mass set by hand replaces only the origin; the axes and the inertia stay as
    // calculated.
    if (!rb.automaticCenterOfMass_) principal.setOrigin(toBt(rb.centerOfMass_));
    // Takes the object's frame to the body's. A lone ball whose centre is at (0, 1, 0) puts the
    // principal origin there, so the ball lands at (0, 0, 0) and needs no compound.
    const btTransform toBody = principal.inverse();
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        compound->updateChildTransform(i, toBody * parts[static_cast<std::size_t>(i)].local, false);
    // The updates above pass false to skip this work for each child; it is done once here.
    compound->recalculateLocalAabb();

    // Kept in the order of the compound's children, so a child index finds its collider.
    s.parts.clear();
    for (const Part& part : parts) s.parts.push_back(part.collider);
    s.principalPosition = toGlm(principal.getOrigin());
    s.principalRotation = toGlm(principal.getRotation());
    // The old compound goes to the retired shapes: the body may point at it until it takes this one.
    if (s.compound) s.retiredShapes.push_back(std::move(s.compound));
    // One collider right on the body frame is the shape itself: no compound to go through.
    if (parts.size() == 1 && isIdentity(toBody * parts.front().local)) return *parts.front().collider->state_.shape;
    // If the single shape was returned instead, s.compound stays null: its old value was moved out
    // and the new compound is dropped.
    s.compound = std::move(compound);
    return *s.compound;
}

// Needs the body to have its new shape already, since the continuous collision settings are
// measured on it.
void BodyBuilder::configureMotion(Rigidbody& rb, const btVector3& inertia) {
    btRigidBody& body = *rb.state_.body;
    body.setUserPointer(&rb);
    // The user pointer has no type; the tag tells whether it leads to a Rigidbody or a Collider.
    body.setUserIndex(Collider::kBodyTag);
    const int motionFlags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    // The body is reused across rebuilds, so the flags of its earlier kind are cleared first.
    const int flags = (body.getCollisionFlags() & ~motionFlags) | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.isKinematic_) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Written after setMassProps, which marks a body of zero mass as static.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setCcdMotionThreshold(0.0f);
    } else {
        body.setMassProps(rb.mass_, inertia);
        body.setCollisionFlags(flags);
        // Forced, because setActivationState does not leave DISABLE_DEACTIVATION, which a formerly
        // kinematic body still has.
        body.forceActivationState(ACTIVE_TAG);
        // Bullet sweeps only convex shapes.
        const btCollisionShape& shape = *body.getCollisionShape();
        // An extent of 0.2 gives a threshold of 0.1 and a sphere radius of 0.04. A compound gives
        // 0, which turns continuous collision off.
        const float extent = shape.isConvex() ? smallestExtent(shape) : 0.0f;
        body.setCcdMotionThreshold(kCcdMotionShare * extent);
        body.setCcdSweptSphereRadius(kCcdSphereShare * extent);
    }
    body.setDamping(damping(rb.drag_), damping(rb.angularDrag_));
    body.setSleepingThresholds(rb.sleepThreshold_, rb.sleepThreshold_);
    body.setDeactivationTime(0.0f);
}

void BodyBuilder::place(btRigidBody& body, const btTransform& pose, glm::vec3 linear, glm::vec3 angular) {
    body.setWorldTransform(pose);
    // The inertia in world axes follows the pose; the one of an earlier pose may be far off.
    body.updateInertiaTensor();
    // Bullet derives a kinematic body's velocity from the difference between this pose and the
    // current one, so a stale pose would look like a sudden leap.
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(toBt(linear));
    body.setAngularVelocity(toBt(angular));
    body.setInterpolationLinearVelocity(toBt(linear));
    body.setInterpolationAngularVelocity(toBt(angular));
    body.clearForces();
}

// Builds a trigger that travels with the body. Its old object must be out of the world by now,
// which removeBody() sees to, and the body must already have its pose.
void BodyBuilder::buildCarriedTrigger(Rigidbody& rb, Collider& trigger, glm::vec3 objectPosition,
                                      glm::quat objectRotation, btDiscreteDynamicsWorld& world,
                                      const PhysicsConfig& config) {
    auto& s = trigger.state_;
    // The object goes before the shape it points at.
    s.object.reset();
    s.shape.reset();
    trigger.buildShape();
    glm::vec3 shapePosition{0.0f};
    glm::quat shapeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    trigger.shapePose(shapePosition, shapeRotation);
    const btTransform toBody = toBt(rb.state_.principalPosition, rb.state_.principalRotation).inverse();
    // With the principal origin at (0, 1, 0) and no turn, a trigger at (0, 3, 0) in the object's
    // frame gets the offset (0, 2, 0).
    const btTransform offset = toBody * localPose(objectPosition, objectRotation, shapePosition, shapeRotation);
    s.offsetPosition = toGlm(offset.getOrigin());
    s.offsetRotation = toGlm(offset.getRotation());

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    // Kinematic because its pose is set from outside; without contact response it reports overlaps
    // but pushes nothing.
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    object->forceActivationState(DISABLE_DEACTIVATION);
    object->setUserPointer(&trigger);
    object->setUserIndex(Collider::kColliderTag);
    // A body's own triggers never report its own colliders or each other.
    object->setIgnoreCollisionCheck(rb.state_.body.get(), true);
    // A trigger without an object yet adds the pair itself when its turn comes; Bullet respects an
    // ignore entry on either side.
    for (Collider* other : rb.state_.triggers)
        if (other != &trigger && other->state_.object) object->setIgnoreCollisionCheck(other->state_.object.get(), true);
    // Set before the object is added, since the world computes its broadphase box from this pose.
    object->setWorldTransform(rb.state_.body->getWorldTransform() * offset);
    s.layer = trigger.sceneObject().layer();
    world.addCollisionObject(object.get(), filterGroup(s.layer), filterMask(config, s.layer));
    s.object = std::move(object);
}

// Does nothing for a body outside the world. The velocities are saved for the next buildBody(),
// and the body and trigger objects are kept, only no longer listed in the world.
void BodyBuilder::removeBody(Rigidbody& rb, btDiscreteDynamicsWorld& world) {
    auto& s = rb.state_;
    if (!s.inBullet) return;
    for (Collider* trigger : s.triggers)
        if (trigger->state_.object) world.removeCollisionObject(trigger->state_.object.get());
    s.velocity = toGlm(s.body->getLinearVelocity());
    s.angularVelocity = toGlm(s.body->getAngularVelocity());
    world.removeRigidBody(s.body.get());
    s.inBullet = false;
}

// The old object must already be out of the world. Returns false when the shape reaches too far;
// the shape and last pose are then set, but there is no object.
bool BodyBuilder::buildStatic(Collider& collider, btDiscreteDynamicsWorld& world, const PhysicsConfig& config) {
    auto& s = collider.state_;
    s.object.reset();
    collider.buildShape();
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    collider.shapePose(position, rotation);
    s.layer = collider.sceneObject().layer();
    s.lastPosition = collider.transform().position();
    s.lastRotation = collider.transform().rotation();
    if (reachesTooFar(*s.shape, toBt(position, rotation))) return false;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Static objects sleep: Bullet then never pairs two of them.
    object->setActivationState(ISLAND_SLEEPING);
    object->setUserPointer(&collider);
    object->setUserIndex(Collider::kColliderTag);
    object->setWorldTransform(toBt(position, rotation));
    world.addCollisionObject(object.get(), filterGroup(s.layer), filterMask(config, s.layer));
    s.object = std::move(object);
    return true;
}

void BodyBuilder::removeStatic(Collider& collider, btDiscreteDynamicsWorld& world) {
    auto& s = collider.state_;
    // A collider that was left out for reaching too far has no object, only a shape to free.
    if (s.object) world.removeCollisionObject(s.object.get());
    s.object.reset();
    s.shape.reset();
}

// Moves the existing object and keeps its shape, so it needs a collider that buildStatic() has
// accepted.
void BodyBuilder::moveStatic(Collider& collider, btDiscreteDynamicsWorld& world) {
    auto& s = collider.state_;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    collider.shapePose(position, rotation);
    s.object->setWorldTransform(toBt(position, rotation));
    // Refreshes the broadphase box at once, so ray tests before the next step look in the new
    // place.
    world.updateSingleAabb(s.object.get());
    s.lastPosition = collider.transform().position();
    s.lastRotation = collider.transform().rotation();
}

// The flag keeps the world from handing its gravity to the body later; the vector is what the body
// uses now, so both are set.
void BodyBuilder::applyGravity(Rigidbody& rb, glm::vec3 gravity) {
    btRigidBody& body = *rb.state_.body;
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would not react to the change until something else woke it.
    body.activate(true);
}

} // namespace engine
