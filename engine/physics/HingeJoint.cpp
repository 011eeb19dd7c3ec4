/*
 * Joins a body to another body, or to a fixed place in the world, at an anchor about a turning
 * axis, with optional pitch and roll. Setters check their value and call changed(); needsRebuild()
 * then reports that build() has to make the Bullet constraint anew. build() expresses the anchor
 * and axes in both bodies' centre-of-mass frames, using the place that capture() recorded for the
 * far side. carryPinForce() feeds the force the solver found back to the bodies as an impulse, so
 * the solver has less left to correct.
 */
#include "engine/physics/HingeJoint.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <utility>

namespace engine {

using bullet::isFinite;
using bullet::isWithin;
using bullet::toBt;
using bullet::toGlm;

namespace {

// Error correction of the hinge (Bullet's global value, 0.2, lets a trailer sag) and the
// solver passes it gets (the world's default is 10).
constexpr float kHingeErp = 0.7f;
constexpr int kHingeSolverPasses = 30;

// A point given in metres along a body object's axes, in the body's centre-of-mass frame.
btVector3 toBodyFrame(glm::vec3 objectPoint, glm::quat principalRotation, glm::vec3 principalPosition) {
    // Bullet places a body by its centre of mass and principal axes, so the offset is taken from
    // that centre and then turned into those axes.
    return toBt(glm::inverse(principalRotation) * (objectPoint - principalPosition));
}

// A joint frame: x along the turning axis, y along roll, z along pitch.
btTransform jointFrame(const btVector3& pivot, const btVector3& axis, const btVector3& roll) {
    // Takes out the part of roll that lies along the axis, so the three directions are at right
    // angles. roll must not be parallel to axis, or nothing is left to normalize. The directions
    // become the columns of the matrix.
    const btVector3 x = axis.normalized();
    const btVector3 y = (roll - x * x.dot(roll)).normalized();
    const btVector3 z = x.cross(y);
    return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()), pivot);
}

// Held at the anchor, free about the turning axis, tilting within the limits. The middle of
// Bullet's rotation order (roll, y) is the one kept away from 90 degrees.
std::unique_ptr<btTypedConstraint> tiltingJoint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB, float rollDegrees, float pitchDegrees) {
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    // Equal lower and upper limits lock an axis, here all three translations.
    for (int linear = 0; linear < 3; ++linear) joint->setLimit(linear, 0.0f, 0.0f);
    // Bullet treats a lower limit above the upper one as no limit.
    joint->setLimit(3, 1.0f, -1.0f); // free
    const float roll = glm::radians(rollDegrees);
    const float pitch = glm::radians(pitchDegrees);
    joint->setLimit(4, -roll, roll);
    joint->setLimit(5, -pitch, pitch);
    for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, kHingeErp, axis);
    return joint;
}

// Bullet's feedback is zeroed by hand, so that a force already read is not read again.
void clearFeedback(btJointFeedback& feedback) {
    feedback.m_appliedForceBodyA = feedback.m_appliedTorqueBodyA = btVector3(0, 0, 0);
    feedback.m_appliedForceBodyB = feedback.m_appliedTorqueBodyB = btVector3(0, 0, 0);
}

} // namespace

HingeJoint::WorldState::WorldState() = default;
HingeJoint::WorldState::~WorldState() = default;

HingeJoint::HingeJoint() = default;

// Covers a joint destroyed while still registered. The world may be gone by then, so it is looked
// up and tested.
HingeJoint::~HingeJoint() {
    if (!state_.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::find()) world->remove(*this);
}

void HingeJoint::describe(TypeBuilder<HingeJoint>& b) {
    b.field("connectedBody", &HingeJoint::connectedBody_);
    b.field("anchor", &HingeJoint::anchor_);
    b.field("axis", &HingeJoint::axis_);
    b.field("pitchLimit", &HingeJoint::pitchLimit_);
    b.field("rollLimit", &HingeJoint::rollLimit_);
    b.check([](const HingeJoint& j) { return j.fault(); });
}

std::string HingeJoint::fault() const {
    const Rigidbody* own = sceneObject().getComponent<Rigidbody>();
    if (!own) return "needs a Rigidbody on its own object";
    if (connectedBody_.get() == own) return "connectedBody: the joint's own body";
    if (axis_ == glm::vec3(0.0f)) return "axis: must not be [0, 0, 0]";
    if (!isWithin(anchor_, PhysicsLimits::kLargestSize))
        return fmt::format("anchor: must be within {} m of the object", PhysicsLimits::kLargestSize);
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    for (const auto& [name, limit] : {std::pair{"pitchLimit", pitchLimit_}, std::pair{"rollLimit", rollLimit_}})
        if (!(limit >= 0.0f && limit <= kLargestTilt))
            return fmt::format("{}: must be from 0 to {} degrees, got {}", name, kLargestTilt, limit);
    return {};
}

void HingeJoint::onEnable() {
    if (PhysicsWorld* world = PhysicsWorld::find()) world->add(*this);
}

void HingeJoint::onDisable() {
    if (!state_.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::find()) world->remove(*this);
}

void HingeJoint::connectedBody(Ref<Rigidbody> body) {
    connectedBody_ = body;
    changed();
}

void HingeJoint::anchor(glm::vec3 local) {
    if (!isWithin(local, PhysicsLimits::kLargestSize))
        return Log::error("HingeJoint '{}': refused an anchor that is not finite or is more than {} m from the object",
                          sceneObject().path(), PhysicsLimits::kLargestSize);
    anchor_ = local;
    changed();
}

void HingeJoint::axis(glm::vec3 local) {
    if (!isFinite(local) || local == glm::vec3(0.0f))
        return Log::error("HingeJoint '{}': refused an axis that is zero or not finite", sceneObject().path());
    axis_ = local;
    changed();
}

void HingeJoint::pitchLimit(float degrees) {
    if (!(degrees >= 0.0f && degrees <= kLargestTilt)) return refuseTilt("pitch");
    pitchLimit_ = degrees;
    changed();
}

void HingeJoint::rollLimit(float degrees) {
    if (!(degrees >= 0.0f && degrees <= kLargestTilt)) return refuseTilt("roll");
    rollLimit_ = degrees;
    changed();
}

void HingeJoint::refuseTilt(const char* what) const {
    Log::error("HingeJoint '{}': refused a {} limit that is not from 0 to {} degrees", sceneObject().path(), what,
               kLargestTilt);
}

// A direction at right angles to the axis, made from the object's forward z. Within about 8
// degrees of z too little of it would be left, so x is used instead. An axis of (1, 0, 0) gives
// (0, 0, 1), and (0, 0, 1) gives (1, 0, 0).
glm::vec3 HingeJoint::rollAxis() const {
    const glm::vec3 axis = glm::normalize(axis_);
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    const glm::vec3 reference = std::fabs(glm::dot(axis, forward)) > 0.99f ? glm::vec3(1.0f, 0.0f, 0.0f) : forward;
    return glm::normalize(reference - axis * glm::dot(axis, reference));
}

// Dropping the capture makes the next build() record the far side from the pose the bodies have
// then; the old record belongs to the old anchor or axis.
void HingeJoint::changed() {
    state_.captured = false;
    state_.dirty = true;
}

// Compares the present bodies and their build versions with those build() noted. A body with a new
// version may have another Bullet body or mass frame, which the constraint would not follow.
bool HingeJoint::needsRebuild() const {
    if (state_.dirty) return true;
    const Rigidbody* own = sceneObject().getComponent<Rigidbody>();
    const Rigidbody* connected = connectedBody_.get();
    // build() also treats a connected body without a Bullet body as none; without the same rule
    // here the two would never match.
    if (connected && !connected->bulletBody()) connected = nullptr;
    if (own != state_.ownBody || connected != state_.connected) return true;
    if (own && own->buildVersion() != state_.ownVersion) return true;
    return connected && connected->buildVersion() != state_.connectedVersion;
}

// Records where the anchor and axes are now, as seen from the connected body or, without one, in
// world space. Only position and rotation are undone, so the anchor stays in metres. With an
// unrotated connected body at (0, 0, 5), a world anchor of (0, 1, 3) is stored as (0, 1, -2).
void HingeJoint::capture(const Rigidbody* connected) {
    const Transform& t = transform();
    const glm::vec3 worldAnchor = t.transformPoint(anchor_);
    const glm::vec3 worldAxis = glm::normalize(t.transformDirection(axis_));
    const glm::vec3 worldRoll = glm::normalize(t.transformDirection(rollAxis()));
    if (connected) {
        const glm::quat inverse = glm::inverse(connected->transform().rotation());
        state_.fixedAnchor = inverse * (worldAnchor - connected->transform().position());
        state_.fixedAxis = inverse * worldAxis;
        state_.fixedRollAxis = inverse * worldRoll;
    } else {
        state_.fixedAnchor = worldAnchor;
        state_.fixedAxis = worldAxis;
        state_.fixedRollAxis = worldRoll;
    }
    state_.captured = true;
    state_.capturedFor = connected;
}

void HingeJoint::build(btDiscreteDynamicsWorld& world) {
    // The old constraint goes first: it refers to bodies and frames that may no longer hold.
    removeFromBullet(world);
    Rigidbody* own = sceneObject().getComponent<Rigidbody>();
    state_.ownBody = own;
    state_.connected = nullptr;
    // Cleared before the early return, so a joint whose body is not ready waits for a change of
    // body or version.
    state_.dirty = false;
    if (!own || !own->bulletBody()) return;
    Rigidbody* connected = connectedBody_.get();
    if (connected && (!connected->bulletBody() || connected == own)) connected = nullptr;
    // A capture for the same partner is kept. When only a body was rebuilt, the joint returns to
    // its first place and does not take on any drift since then.
    if (!state_.captured || state_.capturedFor != connected) capture(connected);

    const auto& a = own->state_;
    // The anchor is in the object's scaled units but the body frame is in metres: (0, 0, -2) at
    // scale 1.5 becomes (0, 0, -3).
    const glm::vec3 anchorMetres = anchor_ * transform().lossyScale();
    const btVector3 pivotA = toBodyFrame(anchorMetres, a.principalRotation, a.principalPosition);
    const btVector3 axisA = toBt(glm::inverse(a.principalRotation) * glm::normalize(axis_));
    const btVector3 rollA = toBt(glm::inverse(a.principalRotation) * rollAxis());
    // Bullet's shared immovable body stands in for the world, so the captured world-space values
    // serve as its frame unchanged.
    btRigidBody* other = &btTypedConstraint::getFixedBody();
    btVector3 pivotB = toBt(state_.fixedAnchor);
    btVector3 axisB = toBt(state_.fixedAxis);
    btVector3 rollB = toBt(state_.fixedRollAxis);
    if (connected) {
        const auto& b = connected->state_;
        other = b.body.get();
        pivotB = toBodyFrame(state_.fixedAnchor, b.principalRotation, b.principalPosition);
        axisB = toBt(glm::inverse(b.principalRotation) * state_.fixedAxis);
        rollB = toBt(glm::inverse(b.principalRotation) * state_.fixedRollAxis);
        state_.connectedVersion = connected->buildVersion();
    }
    state_.constraint = makeBulletJoint(*a.body, {pivotA, axisA, rollA}, *other, {pivotB, axisB, rollB}, pitchLimit_,
                                        rollLimit_);
    // The constraint keeps only a raw pointer to the feedback, so the feedback has to live at
    // least as long.
    state_.feedback = std::make_unique<btJointFeedback>();
    clearFeedback(*state_.feedback);
    state_.constraint->setJointFeedback(state_.feedback.get());
    // Forces summed for the former constraint must not push on the new one.
    state_.pinForceOwn = state_.pinForceConnected = glm::vec3(0.0f);
    state_.pinOwn = toGlm(pivotA);
    state_.pinConnected = toGlm(pivotB);
    // The true turns off collisions between the two linked bodies, which may overlap at the
    // anchor.
    world.addConstraint(state_.constraint.get(), true);
    state_.ownVersion = own->buildVersion();
    state_.connected = connected;
    // A sleeping body would not react to the new joint until something else woke it.
    a.body->activate(true);
    if (connected) other->activate(true);
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeBulletJoint(btRigidBody& a, const BulletFrame& inA, btRigidBody& b,
                                                               const BulletFrame& inB, float pitchLimit, float rollLimit) {
    std::unique_ptr<btTypedConstraint> joint;
    // With both limits at 0 a plain hinge is enough. If only one is above 0, the other becomes the
    // range 0 to 0 and stays locked.
    if (pitchLimit > 0.0f || rollLimit > 0.0f) {
        joint = tiltingJoint(a, b, jointFrame(inA.pivot, inA.axis, inA.roll), jointFrame(inB.pivot, inB.axis, inB.roll),
                             rollLimit, pitchLimit);
    } else {
        joint = std::make_unique<btHingeConstraint>(a, b, inA.pivot, inB.pivot, inA.axis.normalized(), inB.axis.normalized());
        joint->setParam(BT_CONSTRAINT_ERP, kHingeErp);
    }
    joint->setOverrideNumSolverIterations(kHingeSolverPasses);
    return joint;
}

void HingeJoint::removeFromBullet(btDiscreteDynamicsWorld& world) {
    if (!state_.constraint) return;
    // Taken out of the world before it is freed, as the world holds a raw pointer; the feedback
    // goes last because the constraint points to it.
    world.removeConstraint(state_.constraint.get());
    state_.constraint.reset();
    state_.feedback.reset();
}

// Adds the force the solver has just reported to a running sum and applies that sum for the given
// seconds. If the solver first needs 120 N, the sum is 120 and a call with 1/60 s gives an impulse
// of 2 N s; if it then needs only 5 N more, the sum becomes 125.
void HingeJoint::carryPinForce(float seconds) {
    if (!state_.constraint) return;
    btJointFeedback& given = *state_.feedback;
    state_.pinForceOwn += toGlm(given.m_appliedForceBodyA);
    state_.pinForceConnected += toGlm(given.m_appliedForceBodyB);
    // Cleared once added, or the same force would be counted again on the next call.
    clearFeedback(given);
    const auto push = [seconds](btRigidBody& body, glm::vec3 force, glm::vec3 pin) {
        // An impulse cannot move a body of zero inverse mass, which includes the fixed body, and a
        // sleeping one is left at rest.
        if (body.getInvMass() == 0.0f || !body.isActive()) return;
        // Bullet wants the point of attack relative to the centre of mass but along world axes, so
        // the pin is only rotated, not moved.
        body.applyImpulse(toBt(force * seconds), body.getCenterOfMassTransform().getBasis() * toBt(pin));
    };
    push(state_.constraint->getRigidBodyA(), state_.pinForceOwn, state_.pinOwn);
    push(state_.constraint->getRigidBodyB(), state_.pinForceConnected, state_.pinConnected);
}

} // namespace engine
