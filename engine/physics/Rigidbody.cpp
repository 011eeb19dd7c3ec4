/*
 * Keeps a body's settings, motion and gathered forces on the engine's side and passes them on to
 * its Bullet body while it has one. Changes to mass, centre of mass or the kinematic state mark
 * the body dirty, while drag, gravity, sleep and velocity changes reach Bullet at once. The motion
 * and pose getters prefer Bullet's values and otherwise fall back on state_ or the transform.
 * Setters that refuse a value log it and leave the old one in place.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/core/Log.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {

using bullet::isFinite;
using bullet::isWithin;
using bullet::toBt;
using bullet::toGlm;

namespace {

// The speed limit serves metres and radians per second alike. The comparison also fails when the
// length overflows to infinity.
bool isSensibleSpeed(glm::vec3 v) { return isFinite(v) && glm::length(v) < PhysicsLimits::kFastestSpeed; }

} // namespace

Rigidbody::WorldState::WorldState() = default;
Rigidbody::WorldState::~WorldState() = default;

Rigidbody::Rigidbody() = default;

// The world holds plain pointers to its bodies, so a registered one must leave before its memory
// is freed. When there is no world any more, there is nothing to leave.
Rigidbody::~Rigidbody() {
    if (!state_.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::find()) world->remove(*this);
}

// Fields are bound to the members themselves, so values set that way bypass the setters' range
// tests; the two checks cover them instead. The properties go through the accessors, and those
// given no setter can only be read.
void Rigidbody::describe(TypeBuilder<Rigidbody>& b) {
    b.field("mass", &Rigidbody::mass_);
    b.field("drag", &Rigidbody::drag_);
    b.field("angularDrag", &Rigidbody::angularDrag_);
    b.field("useGravity", &Rigidbody::useGravity_);
    b.field("isKinematic", &Rigidbody::isKinematic_);
    b.field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_);
    b.field("centerOfMass", &Rigidbody::centerOfMass_);
    b.field("sleepThreshold", &Rigidbody::sleepThreshold_);
    b.check([](const Rigidbody& r) { return r.massFault(); });
    b.check([](const Rigidbody& r) { return r.centerFault(); });
    b.property<glm::vec3>("velocity", &Rigidbody::velocity, &Rigidbody::velocity);
    b.property<glm::vec3>("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::angularVelocity);
    b.property<glm::vec3>("worldCenterOfMass", &Rigidbody::worldCenterOfMass);
    b.property<bool>("isSleeping", &Rigidbody::IsSleeping);
    b.operation("AddForce", &Rigidbody::AddForce);
    b.operation("AddForceAtPosition", &Rigidbody::AddForceAtPosition);
    b.operation("AddTorque", &Rigidbody::AddTorque);
    b.operation("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass);
    b.operation("Sleep", &Rigidbody::Sleep);
    b.operation("WakeUp", &Rigidbody::WakeUp);
}

// Returns the first fault found, or an empty string when there is none. It covers drag, angular
// drag and the sleep threshold as well as mass.
std::string Rigidbody::massFault() const {
    if (mass_ < 0.0f) return fmt::format("mass: {} is below 0", mass_);
    if (mass_ > PhysicsLimits::kHeaviestMass)
        return fmt::format("mass: {} is above the heaviest mass, {} kg", mass_, PhysicsLimits::kHeaviestMass);
    // A kinematic body may have mass 0, which is why the lightest-mass test below applies only
    // above 0.
    if (mass_ == 0.0f && !isKinematic_) return "mass: 0 on a body that is not kinematic (give it a mass above 0)";
    if (mass_ > 0.0f && mass_ < PhysicsLimits::kLightestMass)
        return fmt::format("mass: {} is below the lightest mass, {} kg", mass_, PhysicsLimits::kLightestMass);
    if (drag_ < 0.0f) return fmt::format("drag: {} is below 0", drag_);
    if (angularDrag_ < 0.0f) return fmt::format("angularDrag: {} is below 0", angularDrag_);
    if (sleepThreshold_ < 0.0f) return fmt::format("sleepThreshold: {} is below 0", sleepThreshold_);
    return {};
}

// A centre of (0, 1, 0) with automaticCenterOfMass on is a contradiction and is reported; a centre
// of zero passes in either mode.
std::string Rigidbody::centerFault() const {
    if (automaticCenterOfMass_ && centerOfMass_ != glm::vec3(0.0f))
        return "centerOfMass: set automaticCenterOfMass to false to use it";
    if (!isWithin(centerOfMass_, PhysicsLimits::kLargestSize))
        return fmt::format("centerOfMass: must be within {} m of the object", PhysicsLimits::kLargestSize);
    return {};
}

// Logs and returns without throwing, so the caller carries on with the old value. Being void, it
// lets a setter refuse and leave in one return statement.
void Rigidbody::refuse(std::string_view what) const {
    Log::error("Rigidbody '{}': refused {}", sceneObject().path(), what);
}

// Only sets a flag: Bullet's body is not rebuilt during the call.
void Rigidbody::markDirty() { state_.dirty = true; }

void Rigidbody::onEnable() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->add(*this);
}

void Rigidbody::onDisable() {
    if (!state_.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::find()) world->remove(*this);
}

// Stricter than massFault: 0 is refused here even for a kinematic body. The finite test is needed
// because NaN would pass both range comparisons.
void Rigidbody::mass(float kilograms) {
    if (!std::isfinite(kilograms) || kilograms < PhysicsLimits::kLightestMass || kilograms > PhysicsLimits::kHeaviestMass)
        return refuse(fmt::format("a mass of {} (from {} to {} kg)", kilograms, PhysicsLimits::kLightestMass,
                                  PhysicsLimits::kHeaviestMass));
    mass_ = kilograms;
    markDirty();
}

void Rigidbody::drag(float value) {
    if (!std::isfinite(value) || value < 0.0f) return refuse(fmt::format("a drag of {}", value));
    drag_ = value;
    // Bullet sets both dampings in one call, so the unchanged angular one is passed along again.
    if (btRigidBody* body = bulletBody()) body->setDamping(BodyBuilder::damping(drag_), BodyBuilder::damping(angularDrag_));
}

void Rigidbody::angularDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) return refuse(fmt::format("an angular drag of {}", value));
    angularDrag_ = value;
    if (btRigidBody* body = bulletBody()) body->setDamping(BodyBuilder::damping(drag_), BodyBuilder::damping(angularDrag_));
}

void Rigidbody::useGravity(bool value) {
    if (useGravity_ == value) return;
    useGravity_ = value;
    // Gravity's strength belongs to the world, so it is applied only when there is both a world
    // and a Bullet body. Otherwise just the flag changes.
    if (PhysicsWorld* world = PhysicsWorld::find(); world && bulletBody()) BodyBuilder::applyGravity(*this, world->gravity());
}

void Rigidbody::isKinematic(bool value) {
    if (isKinematic_ == value) return;
    // Tested before anything is written, because a dynamic body without mass is a state massFault
    // rejects.
    if (!value && mass_ <= 0.0f) return refuse("to stop being kinematic without a mass above 0");
    isKinematic_ = value;
    // Speed is dropped in state_ and in Bullet alike, so no motion from the old mode carries over
    // into the new one.
    state_.velocity = glm::vec3(0.0f);
    state_.angularVelocity = glm::vec3(0.0f);
    if (btRigidBody* body = bulletBody()) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    markDirty();
}

void Rigidbody::sleepThreshold(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0.0f)
        return refuse(fmt::format("a sleep threshold of {}", metresPerSecond));
    sleepThreshold_ = metresPerSecond;
    // One number serves both of Bullet's limits: 0.1 means 0.1 m/s for linear and 0.1 rad/s for
    // angular speed.
    if (btRigidBody* body = bulletBody()) body->setSleepingThresholds(sleepThreshold_, sleepThreshold_);
}

glm::vec3 Rigidbody::velocity() const {
    if (const btRigidBody* body = bulletBody()) return toGlm(body->getLinearVelocity());
    return state_.velocity;
}

void Rigidbody::velocity(glm::vec3 metresPerSecond) {
    if (!isSensibleSpeed(metresPerSecond)) return refuse("a velocity that is not finite or is faster than any body goes");
    // Stored even when there is a Bullet body, since the getter falls back on this copy when there
    // is none.
    state_.velocity = metresPerSecond;
    if (btRigidBody* body = bulletBody()) {
        body->setLinearVelocity(toBt(metresPerSecond));
        // Bullet does not move a sleeping body, so without this the new velocity would have no
        // effect on one. Setting a velocity of zero wakes it too.
        body->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (const btRigidBody* body = bulletBody()) return toGlm(body->getAngularVelocity());
    return state_.angularVelocity;
}

void Rigidbody::angularVelocity(glm::vec3 radiansPerSecond) {
    if (!isSensibleSpeed(radiansPerSecond))
        return refuse("an angular velocity that is not finite or is faster than any body turns");
    state_.angularVelocity = radiansPerSecond;
    if (btRigidBody* body = bulletBody()) {
        body->setAngularVelocity(toBt(radiansPerSecond));
        body->activate(true);
    }
}

glm::vec3 Rigidbody::GetPointVelocity(glm::vec3 worldPoint) const {
    // Spin adds the cross product of angular velocity and lever arm. At rest but turning at (0, 2,
    // 0) rad/s, a point 3 m along +x from the centre of mass moves at (0, 0, -6) m/s.
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::centerOfMass(glm::vec3 local) {
    if (!isWithin(local, PhysicsLimits::kLargestSize))
        return refuse(fmt::format("a centre of mass that is not finite or is more than {} m from the object",
                                  PhysicsLimits::kLargestSize));
    centerOfMass_ = local;
    // Must go with the new centre, or centerFault would report a non-zero one.
    automaticCenterOfMass_ = false;
    markDirty();
}

void Rigidbody::ResetCenterOfMass() {
    automaticCenterOfMass_ = true;
    // Zeroed because centerFault does not accept a leftover centre in automatic mode.
    centerOfMass_ = glm::vec3(0.0f);
    markDirty();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    // A Bullet body's origin is its centre of mass, so no offset is needed here. Without a body,
    // the same point is worked out from the transform.
    if (const btRigidBody* body = bulletBody()) return toGlm(body->getCenterOfMassPosition());
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bodyPose(transform().position(), transform().rotation(), position, rotation);
    return position;
}

void Rigidbody::AddForce(glm::vec3 force) {
    if (!isFinite(force)) return refuse("a force that is not finite");
    load(force, glm::vec3(0.0f));
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 worldPosition) {
    if (!isFinite(force) || !isFinite(worldPosition)) return refuse("a force or position that is not finite");
    // The lever arm runs from the centre of mass: a force of (0, 0, 10) applied 2 m along +x gives
    // a torque of (0, -20, 0).
    load(force, glm::cross(worldPosition - worldCenterOfMass(), force));
}

void Rigidbody::AddTorque(glm::vec3 torque) {
    if (!isFinite(torque)) return refuse("a torque that is not finite");
    load(glm::vec3(0.0f), torque);
}

void Rigidbody::load(glm::vec3 force, glm::vec3 torque) {
    // Nothing to push with: a body woken by zero every step would never sleep.
    if (force == glm::vec3(0.0f) && torque == glm::vec3(0.0f)) return;
    // Calls add up rather than replace each other: two forces of 10 N the same way count as 20 N.
    state_.force += force;
    state_.torque += torque;
    state_.hasForces = true;
    // Wakes a sleeping body, but leaves an awake one's count towards sleep as it is: a body
    // that a force pushes without moving it is at rest, and may fall asleep.
    if (btRigidBody* body = bulletBody(); body && !body->isActive()) body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* body = bulletBody();
    // Without a Bullet body the answer is false.
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* body = bulletBody();
    if (!body || isKinematic_) return;
    // Stopped first, so that the body does not resume its old motion when it wakes. Without a
    // Bullet body the request is not remembered, and kinematic bodies ignore it.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = bulletBody()) body->activate(true);
}

// Turns an object's pose into that of its Bullet body, whose origin and axes are offset by the
// principal pose. An object at (1, 0, 0) turned 90 degrees about y, with a principalPosition of
// (0, 0, 1), puts the body at (2, 0, 0).
void Rigidbody::bodyPose(glm::vec3 objectPosition, glm::quat objectRotation, glm::vec3& position,
                         glm::quat& rotation) const {
    position = objectPosition + objectRotation * state_.principalPosition;
    rotation = objectRotation * state_.principalRotation;
}

glm::vec3 Rigidbody::position() const {
    if (!bulletBody()) return transform().position();
    const btTransform& t = state_.body->getWorldTransform();
    // Undoes bodyPose. The offset is in the object's frame, so it is turned by rotation(), not by
    // the body's own rotation: (2, 0, 0) less (1, 0, 0) gives (1, 0, 0) again.
    return toGlm(t.getOrigin()) - rotation() * state_.principalPosition;
}

glm::quat Rigidbody::rotation() const {
    if (!bulletBody()) return transform().rotation();
    // The inverse must stand on the right, because bodyPose multiplied principalRotation in on
    // that side and quaternion products depend on order.
    return toGlm(state_.body->getWorldTransform().getRotation()) * glm::inverse(state_.principalRotation);
}

} // namespace engine
