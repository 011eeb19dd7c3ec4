#include "engine/physics/HingeJoint.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

using bullet::isFinite;
using bullet::isWithin;
using bullet::toBt;

namespace {

// Error correction of the hinge (Bullet's global value, 0.2, lets a trailer sag) and the
// solver passes it gets (the world's default is 10).
constexpr float kHingeErp = 0.7f;
constexpr int kHingeSolverPasses = 30;

// A point given in metres along a body object's axes, in the body's centre-of-mass frame.
btVector3 toBodyFrame(glm::vec3 objectPoint, glm::quat principalRotation, glm::vec3 principalPosition) {
    return toBt(glm::inverse(principalRotation) * (objectPoint - principalPosition));
}

} // namespace

HingeJoint::WorldState::WorldState() = default;
HingeJoint::WorldState::~WorldState() = default;

HingeJoint::HingeJoint() = default;

HingeJoint::~HingeJoint() {
    if (!state_.registered) return;
    if (PhysicsWorld* world = PhysicsWorld::find()) world->remove(*this);
}

void HingeJoint::describe(TypeBuilder<HingeJoint>& b) {
    b.field("connectedBody", &HingeJoint::connectedBody_);
    b.field("anchor", &HingeJoint::anchor_);
    b.field("axis", &HingeJoint::axis_);
    b.check([](const HingeJoint& j) { return j.fault(); });
}

std::string HingeJoint::fault() const {
    const Rigidbody* own = sceneObject().getComponent<Rigidbody>();
    if (!own) return "needs a Rigidbody on its own object";
    if (connectedBody_.get() == own) return "connectedBody: the joint's own body";
    if (axis_ == glm::vec3(0.0f)) return "axis: must not be [0, 0, 0]";
    if (!isWithin(anchor_, PhysicsLimits::kLargestSize))
        return fmt::format("anchor: must be within {} m of the object", PhysicsLimits::kLargestSize);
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

void HingeJoint::changed() {
    state_.captured = false;
    state_.dirty = true;
}

bool HingeJoint::needsRebuild() const {
    if (state_.dirty) return true;
    const Rigidbody* own = sceneObject().getComponent<Rigidbody>();
    const Rigidbody* connected = connectedBody_.get();
    if (connected && !connected->bulletBody()) connected = nullptr;
    if (own != state_.ownBody || connected != state_.connected) return true;
    if (own && own->buildVersion() != state_.ownVersion) return true;
    return connected && connected->buildVersion() != state_.connectedVersion;
}

void HingeJoint::capture(const Rigidbody* connected) {
    const Transform& t = transform();
    const glm::vec3 worldAnchor = t.transformPoint(anchor_);
    const glm::vec3 worldAxis = glm::normalize(t.transformDirection(axis_));
    if (connected) {
        const glm::quat inverse = glm::inverse(connected->transform().rotation());
        state_.fixedAnchor = inverse * (worldAnchor - connected->transform().position());
        state_.fixedAxis = inverse * worldAxis;
    } else {
        state_.fixedAnchor = worldAnchor;
        state_.fixedAxis = worldAxis;
    }
    state_.captured = true;
    state_.capturedFor = connected;
}

void HingeJoint::build(btDiscreteDynamicsWorld& world) {
    removeFromBullet(world);
    Rigidbody* own = sceneObject().getComponent<Rigidbody>();
    state_.ownBody = own;
    state_.connected = nullptr;
    state_.dirty = false;
    if (!own || !own->bulletBody()) return;
    Rigidbody* connected = connectedBody_.get();
    if (connected && (!connected->bulletBody() || connected == own)) connected = nullptr;
    if (!state_.captured || state_.capturedFor != connected) capture(connected);

    const auto& a = own->state_;
    const glm::vec3 anchorMetres = anchor_ * transform().lossyScale();
    const btVector3 pivotA = toBodyFrame(anchorMetres, a.principalRotation, a.principalPosition);
    const btVector3 axisA = toBt(glm::inverse(a.principalRotation) * glm::normalize(axis_));
    btRigidBody* other = &btTypedConstraint::getFixedBody();
    btVector3 pivotB = toBt(state_.fixedAnchor);
    btVector3 axisB = toBt(state_.fixedAxis);
    if (connected) {
        const auto& b = connected->state_;
        other = b.body.get();
        pivotB = toBodyFrame(state_.fixedAnchor, b.principalRotation, b.principalPosition);
        axisB = toBt(glm::inverse(b.principalRotation) * state_.fixedAxis);
        state_.connectedVersion = connected->buildVersion();
    }
    state_.constraint =
        std::make_unique<btHingeConstraint>(*a.body, *other, pivotA, pivotB, axisA.normalized(), axisB.normalized());
    state_.constraint->setParam(BT_CONSTRAINT_ERP, kHingeErp);
    state_.constraint->setOverrideNumSolverIterations(kHingeSolverPasses);
    world.addConstraint(state_.constraint.get(), true);
    state_.ownVersion = own->buildVersion();
    state_.connected = connected;
    a.body->activate(true);
    if (connected) other->activate(true);
}

void HingeJoint::removeFromBullet(btDiscreteDynamicsWorld& world) {
    if (!state_.constraint) return;
    world.removeConstraint(state_.constraint.get());
    state_.constraint.reset();
}

} // namespace engine
