/*
 * Simulates a sprung wheel as a ray cast and a set of impulses on the vehicle's Bullet body. In a
 * substep, beginSubstep() finds the ground and fills contact_ with the spring's lift, the
 * effective masses and the grip limits; solveSubstep() applies impulses within those limits and
 * can run in several passes, since contact_ keeps running totals; endSubstep() updates the rest
 * point and the turning angle. spin_ carries the wheel's rotation from one substep to the next,
 * while resting_ and restPoint_ keep a standing wheel from creeping. afterStep() then moves the
 * visual object to match.
 */
#include "packages/wheels/WheelController.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "packages/wheels/TyreModel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace wheels {

using engine::bullet::toBt;
using engine::bullet::toGlm;

namespace {

// Below this forward speed (m/s) slip ratios and angles are taken against it instead, so
// they stay finite at a standstill.
constexpr float kSlipSpeedFloor = 1.0f;
// Share of its overshoot past full compression the bump stop takes back per substep.
constexpr float kBumpRecovery = 0.2f;
// A spring within this of its ends (metres) counts as fully compressed or extended.
constexpr float kSpringEnd = 1e-4f;
// The spring should hold at least this many times the static load (see springMaxForce).
constexpr float kSpringLoadFactor = 3.0f;
// Share of its distance from where it came to rest a standing wheel takes back per substep.
constexpr float kRestRecovery = 1.0f;
// While its spring still moves faster than this (m/s) the wheel is settling: where it rests
// follows it, or wheels anchored mid-bounce would pull against each other.
constexpr float kSettledSpringSpeed = 0.1f;
// A resting wheel that slips slower than this (m/s) still counts as resting.
constexpr float kStandingSpeed = 0.1f;

// Speed the point gains along direction per unit of impulse given there: the inverse mass plus
// what the turning adds through the lever arm. An impulse in line with the centre of mass has no
// arm and leaves the inverse mass alone. A body with inverse mass 0 cannot be moved and gives 0,
// so it drops out when two bodies' figures are added.
float inverseMassAlong(const btRigidBody& body, glm::vec3 point, glm::vec3 direction) {
    if (body.getInvMass() == 0.0f) return 0.0f;
    const btVector3 arm = (toBt(point) - body.getCenterOfMassPosition()).cross(toBt(direction));
    return body.getInvMass() + arm.dot(body.getInvInertiaTensorWorld() * arm);
}

glm::vec3 velocityAt(const btRigidBody& body, glm::vec3 point) {
    return toGlm(body.getVelocityInLocalPoint(toBt(point) - body.getCenterOfMassPosition()));
}

int countWheels(const engine::SceneObject& object) {
    int count = static_cast<int>(object.getComponents<WheelController>().size());
    for (std::size_t i = 0; i < object.childCount(); ++i) count += countWheels(*object.child(i));
    return count;
}

} // namespace

void WheelController::describe(engine::TypeBuilder<WheelController>& b) {
    // Fields are bound to the members themselves, not to the setters, so the range rules are
    // stated again in fault().
    b.field("radius", &WheelController::radius_);
    b.field("mass", &WheelController::mass_);
    b.field("springLength", &WheelController::springLength_);
    b.field("springMaxForce", &WheelController::springMaxForce_);
    b.field("damper", &WheelController::damper_);
    b.field("rimOffset", &WheelController::rimOffset_);
    b.field("forwardGrip", &WheelController::forwardGrip_);
    b.field("sideGrip", &WheelController::sideGrip_);
    b.field("rollingResistance", &WheelController::rollingResistance_);
    b.field("maxMotorPower", &WheelController::maxMotorPower_);
    b.field("visual", &WheelController::visual_);
    b.field("tandem", &WheelController::tandem_);
    b.check([](const WheelController& w) { return w.fault(); });
    // Properties given two accessors can be read and set; those given one can only be read.
    b.property<float>("motorTorque", &WheelController::motorTorque, &WheelController::motorTorque);
    b.property<float>("brakeTorque", &WheelController::brakeTorque, &WheelController::brakeTorque);
    b.property<float>("steerAngle", &WheelController::steerAngle, &WheelController::steerAngle);
    b.property<float>("rpm", &WheelController::rpm);
    b.property<bool>("isGrounded", &WheelController::isGrounded);
    b.property<float>("springCurrentLength", &WheelController::springCurrentLength);
    b.property<bool>("isFullyCompressed", &WheelController::isFullyCompressed);
    b.property<bool>("isFullyExtended", &WheelController::isFullyExtended);
    b.property<float>("forwardSlip", &WheelController::forwardSlip);
    b.property<float>("sideSlip", &WheelController::sideSlip);
    b.property<glm::vec3>("wheelPosition", &WheelController::wheelPosition);
    b.operation("Recompute", &WheelController::Recompute);
    b.operation("Restart", &WheelController::Restart);
}

std::string WheelController::fault() const {
    if (!sceneObject().getComponentInParent<engine::Rigidbody>()) return "needs a Rigidbody on its object or above it";
    const auto positive = [](const char* field, float value) {
        return value > 0.0f ? std::string() : fmt::format("{}: {} must be above 0", field, value);
    };
    for (const auto& fault : {positive("radius", radius_), positive("mass", mass_), positive("springLength", springLength_),
                              positive("springMaxForce", springMaxForce_), positive("forwardGrip", forwardGrip_),
                              positive("sideGrip", sideGrip_)})
        if (!fault.empty()) return fault;
    if (damper_ < 0.0f) return fmt::format("damper: {} is below 0", damper_);
    if (rollingResistance_ < 0.0f) return fmt::format("rollingResistance: {} is below 0", rollingResistance_);
    if (!(maxMotorPower_ >= 0.0f)) return fmt::format("maxMotorPower: {} is below 0", maxMotorPower_);
    return {};
}

// Setters return through this, so a refused value is logged and the old one stays in force.
void WheelController::refuse(std::string_view what) const {
    engine::Log::error("WheelController '{}': refused {}", sceneObject().path(), what);
}

// ---- settings and inputs ---------------------------------------------------------------

void WheelController::radius(float metres) {
    if (!std::isfinite(metres) || metres <= 0.0f) return refuse(fmt::format("a radius of {}", metres));
    radius_ = metres;
}

void WheelController::springLength(float metres) {
    if (!std::isfinite(metres) || metres <= 0.0f) return refuse(fmt::format("a spring length of {}", metres));
    springLength_ = metres;
    // A shortened spring must not stay longer than its new full length: a current 0.3 m becomes
    // 0.2 m when the spring is set to 0.2 m.
    currentLength_ = std::min(currentLength_, springLength_);
}

void WheelController::springMaxForce(float newtons) {
    if (!std::isfinite(newtons) || newtons <= 0.0f) return refuse(fmt::format("a spring force of {}", newtons));
    springMaxForce_ = newtons;
}

void WheelController::damper(float newtonSecondsPerMetre) {
    if (!std::isfinite(newtonSecondsPerMetre) || newtonSecondsPerMetre < 0.0f)
        return refuse(fmt::format("a damper of {}", newtonSecondsPerMetre));
    damper_ = newtonSecondsPerMetre;
}

void WheelController::rimOffset(float metres) {
    if (!std::isfinite(metres)) return refuse("a rim offset that is not finite");
    rimOffset_ = metres;
}

void WheelController::maxMotorPower(float watts) {
    if (!std::isfinite(watts) || watts < 0.0f) return refuse(fmt::format("a motor power of {}", watts));
    maxMotorPower_ = watts;
}

void WheelController::visual(engine::Ref<engine::SceneObject> object) {
    visual_ = object;
    rememberVisualRest();
}

// Keeps the visual's rotation relative to the body, which placeVisual() needs as the starting pose
// to steer and roll. Without a body or a visual the old value stays.
void WheelController::rememberVisualRest() {
    const engine::Rigidbody* body = body_.get();
    const engine::SceneObject* v = visual_.get();
    if (body && v) visualRest_ = glm::inverse(body->transform().rotation()) * v->transform().rotation();
}

void WheelController::motorTorque(float newtonMetres) {
    if (!std::isfinite(newtonMetres)) return refuse("a motor torque that is not finite");
    // A torque other than 0 wakes the body on each call, even when unchanged, so a driven vehicle
    // cannot doze off. Setting 0 wakes it only when that is a change.
    if (newtonMetres != 0.0f || newtonMetres != motorTorque_) wakeBody();
    motorTorque_ = newtonMetres;
}

void WheelController::brakeTorque(float newtonMetres) {
    if (!std::isfinite(newtonMetres) || newtonMetres < 0.0f) return refuse(fmt::format("a brake torque of {}", newtonMetres));
    // The same torque written again does not wake the body, so it can be set every step while the
    // vehicle sleeps.
    if (newtonMetres != brakeTorque_) wakeBody();
    brakeTorque_ = newtonMetres;
}

void WheelController::steerAngle(float degrees) {
    if (!std::isfinite(degrees)) return refuse("a steering angle that is not finite");
    if (degrees != steerAngle_) wakeBody();
    steerAngle_ = degrees;
}

void WheelController::wakeBody() const {
    // A sleeping body has its velocity zeroed, so the wheels alone could never wake it.
    if (engine::Rigidbody* body = body_.get()) body->WakeUp();
}

// ---- state -----------------------------------------------------------------------------

float WheelController::rpm() const { return spin_ * 60.0f / glm::two_pi<float>(); }

bool WheelController::isFullyCompressed() const { return grounded_ && currentLength_ <= kSpringEnd; }

bool WheelController::isFullyExtended() const { return !grounded_ || currentLength_ >= springLength_ - kSpringEnd; }

void WheelController::frame(glm::vec3& top, glm::vec3& upAxis, glm::vec3& forwardAxis) const {
    const engine::Rigidbody* body = body_.get();
    const glm::vec3 position = body ? body->position() : transform().position();
    const glm::quat rotation = body ? body->rotation() : transform().rotation();
    upAxis = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // Steering turns about the body's own up axis; a positive angle swings forward towards the
    // body's +x side, and 90 degrees would point it along +x.
    const glm::quat steer = glm::angleAxis(glm::radians(steerAngle_), upAxis);
    forwardAxis = steer * (rotation * glm::vec3(0.0f, 0.0f, 1.0f));
    // attach_ is in the body's space, and outward_ is -1 or 1 by side, so a positive rim offset
    // widens the track on both sides.
    top = position + rotation * (attach_ + glm::vec3(outward_ * rimOffset_, 0.0f, 0.0f));
}

glm::vec3 WheelController::wheelPosition() const {
    glm::vec3 top{0.0f};
    glm::vec3 upAxis{0.0f};
    glm::vec3 forwardAxis{0.0f};
    frame(top, upAxis, forwardAxis);
    // Uses hubLength_, which follows this wheel's own ground, and not currentLength_, which a
    // tandem partner also influences.
    return top - upAxis * hubLength_;
}

glm::vec3 WheelController::up() const {
    const engine::Rigidbody* body = body_.get();
    return (body ? body->rotation() : transform().rotation()) * glm::vec3(0.0f, 1.0f, 0.0f);
}

// ---- life ------------------------------------------------------------------------------

void WheelController::Recompute() { inertia_ = 0.5f * mass_ * radius_ * radius_; }

// Puts the wheel back to hanging, unturning and out of contact, and measures again where it sits
// on its body. Without a body it stops before the measuring.
void WheelController::Restart() {
    body_ = sceneObject().getComponentInParent<engine::Rigidbody>();
    grounded_ = false;
    currentLength_ = hubLength_ = springLength_;
    ownCompression_ = 0.0f;
    spin_ = 0.0f;
    forwardSlip_ = sideSlip_ = 0.0f;
    contact_ = Contact{};
    resting_ = false;
    const engine::Rigidbody* body = body_.get();
    if (!body) return;
    const engine::Transform& base = body->transform();
    const glm::quat inverse = glm::inverse(base.rotation());
    attach_ = inverse * (transform().position() - base.position());
    // A wheel exactly on the centre line counts as being on the +x side.
    outward_ = attach_.x < 0.0f ? -1.0f : 1.0f;
    rememberVisualRest();
    // Checked at the first substep, once the vehicle's other wheels are in place too.
    springChecked_ = false;
}

// The partner counts only while it is another wheel, on the ground and on the same body; otherwise
// this wheel springs alone.
const WheelController* WheelController::beamPartner() const {
    const WheelController* partner = tandem_.get();
    return partner && partner != this && partner->grounded_ && partner->body_.get() == body_.get() ? partner : nullptr;
}

int WheelController::wheelsOnBody() const {
    const engine::Rigidbody* body = body_.get();
    // At least 1, as the static load is divided by this.
    return body ? std::max(1, countWheels(body->sceneObject())) : 1;
}

// Compares the spring with an even share of the body's weight. A 1500 kg body on four wheels at
// 9.81 m/s² puts about 3679 N on each, so anything below about 11036 N is reported. The flag is
// set first, so this runs once per Restart().
void WheelController::warnOfWeakSpring() {
    springChecked_ = true;
    const engine::Rigidbody* body = body_.get();
    if (!body || body->isKinematic()) return;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::find();
    const float gravity = world ? glm::length(world->gravity()) : 9.81f;
    const float load = body->mass() * gravity / static_cast<float>(wheelsOnBody());
    if (springMaxForce_ >= kSpringLoadFactor * load) return;
    engine::Log::warning("WheelController '{}': springMaxForce {} N is below three times the wheel's static load "
                         "({:.0f} N); the vehicle will sink onto its bump stops",
                         sceneObject().path(), springMaxForce_, load);
}

void WheelController::onEnable() {
    Recompute();
    Restart();
    world_ = engine::PhysicsWorld::find();
    // Joins the world last, once inertia_, which the substeps divide by, has been worked out.
    if (world_) world_->addAction(*this);
}

void WheelController::onDisable() {
    if (world_) world_->removeAction(*this);
    world_ = nullptr;
    // Also stops a tandem partner from averaging its compression with this wheel.
    grounded_ = false;
}

// ---- the substep -----------------------------------------------------------------------

glm::vec3 WheelController::slipVelocity(const btRigidBody& body) const {
    // Velocity of the contact point as the body carries it, including what the forces of this
    // substep will add, less the velocity of the ground body under it. The wheel's own spin is not
    // part of it.
    const glm::vec3 arm = contact_.point - toGlm(body.getCenterOfMassPosition());
    glm::vec3 v = toGlm(body.getLinearVelocity()) + contact_.gainedVelocity +
                  glm::cross(toGlm(body.getAngularVelocity()) + contact_.gainedSpin, arm);
    if (contact_.ground) v -= velocityAt(*contact_.ground, contact_.point);
    return v;
}

// The ground body gets the opposite impulse at the same point, so a vehicle driving on a loose
// object pushes that object back.
void WheelController::applyAtContact(btRigidBody& body, glm::vec3 impulse) const {
    body.applyImpulse(toBt(impulse), toBt(contact_.point) - body.getCenterOfMassPosition());
    if (contact_.ground)
        contact_.ground->applyImpulse(toBt(-impulse), toBt(contact_.point) - contact_.ground->getCenterOfMassPosition());
}

engine::Rigidbody* WheelController::currentBody() {
    // Its body was removed, and another may have taken its place: look again, as at the start.
    if (!body_) Restart();
    return body_.get();
}

void WheelController::beginSubstep(float seconds) {
    // The impulse totals start afresh in each substep; limits reached in the last one must not
    // count against this one.
    contact_ = Contact{};
    engine::Rigidbody* rb = currentBody();
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    // The spin is dropped, so the wheel starts from standstill when its body wakes. grounded_ and
    // the spring length keep their last values, so a sleeping vehicle still reads as standing on
    // its wheels.
    if (!body || !world_ || rb->isKinematic() || rb->IsSleeping()) {
        spin_ = 0.0f;
        resting_ = false;
        return;
    }
    if (!springChecked_) warnOfWeakSpring();
    glm::vec3 top{0.0f};
    glm::vec3 upAxis{0.0f};
    glm::vec3 forwardAxis{0.0f};
    frame(top, upAxis, forwardAxis);
    // The motor acts before the ground is looked for, so a wheel in the air speeds up too; on the
    // ground, tyre and brake then work against this new spin.
    spin_ += drivingTorque() / inertia_ * seconds;

    engine::RaycastOptions ray;
    // Reaches from the spring's top to the tread of a fully extended wheel, plus the beam's swing.
    // A 0.3 m spring, a 0.5 m radius and no swing give 0.8 m, and a hit at 0.7 m then means 0.1 m
    // of compression.
    ray.maxDistance = springLength_ + beamSwing() + radius_;
    ray.ignoreBody = rb;
    // A wheel stands on whatever its body collides with.
    ray.layerMask = world_->config().collisionMask(rb->sceneObject().layer());
    const auto hit = world_->raycast(top, -upAxis, ray);
    // Without a hit this takes the value that a hit at the very end of the ray would give, so the
    // partner's average does not jump as the ground passes out of reach.
    ownCompression_ = hit ? springLength_ + radius_ - hit->distance : -beamSwing();
    // The partner's figure is of this substep or, when it comes later, of the last one.
    const WheelController* partner = beamPartner();
    // Tandem wheels share one compression: 0.1 m and 0.04 m give 0.07 m, so a bump under one loads
    // both springs.
    const float compression = partner ? 0.5f * (ownCompression_ + partner->ownCompression_) : ownCompression_;
    // With a partner the average decides, so a wheel whose ray hits the ground can still count as
    // in the air.
    if (!hit || compression < 0.0f) {
        grounded_ = false;
        resting_ = false;
        currentLength_ = hubLength_ = springLength_;
        forwardSlip_ = sideSlip_ = 0.0f;
        spinFreely(seconds);
        return;
    }
    grounded_ = true;
    ground_ = hit->collider;
    currentLength_ = std::clamp(springLength_ - compression, 0.0f, springLength_);
    // The hub goes where this wheel's own ground is, and the beam's swing lets it drop below the
    // spring's full length.
    hubLength_ = std::clamp(hit->distance - radius_, 0.0f, springLength_ + beamSwing());
    contact_.point = hit->point;
    if (engine::Rigidbody* under = hit->rigidbody) contact_.ground = under->bulletBody();
    // What the forces gathered on the body will add to its velocity in this substep. Counting it
    // in slipVelocity() lets the tyres oppose a pull before it has moved the vehicle.
    contact_.gainedVelocity = toGlm(body->getTotalForce()) * (body->getInvMass() * seconds);
    contact_.gainedSpin = toGlm(body->getInvInertiaTensorWorld() * body->getTotalTorque()) * seconds;
    const float load = suspend(*body, hit->normal, upAxis, hit->distance, seconds);
    prepareGrip(*body, hit->normal, forwardAxis, load, seconds);
    // Comes last, as it needs the contact's forward and side axes from prepareGrip().
    returnToRest(seconds);
}

void WheelController::returnToRest(float seconds) {
    if (!resting_ || contact_.ground) return;
    const glm::vec3 drift = contact_.point - restPoint_;
    // The speed that undoes the drift in one substep: 1 mm at 0.02 s gives 0.05 m/s. The solver
    // aims for the opposite of it, where it would otherwise aim for 0.
    contact_.returnForward = kRestRecovery * glm::dot(drift, contact_.forward) / seconds;
    contact_.returnSide = kRestRecovery * glm::dot(drift, contact_.side) / seconds;
}

void WheelController::rememberRest() {
    const engine::Rigidbody* rb = body_.get();
    const btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    // The rest point is a fixed place in the world, so none is kept on a ground body, which could
    // carry the wheel away from it.
    if (!body || !grounded_ || contact_.ground || contact_.forwardMass <= 0.0f) {
        resting_ = false;
        return;
    }
    // A wheel that held, or one at rest already that a pass let slip a little and no motor drives.
    const bool standing = contact_.held || (resting_ && motorTorque_ == 0.0f &&
                                            glm::length(slipVelocity(*body)) < kStandingSpeed);
    // Once the spring is quiet the old point is kept. Taking the new one each time would accept
    // every small slip, and a parked vehicle would creep downhill.
    if (standing && (!resting_ || std::fabs(contact_.springSpeed) > kSettledSpringSpeed)) restPoint_ = contact_.point;
    resting_ = standing;
}

float WheelController::drivingTorque() const {
    const float speed = std::fabs(spin_);
    // A limit of 0 means no limit. Beyond it the torque falls as the spin rises: 100 kW at 200
    // rad/s leaves 500 N*m. The speed cannot be 0 in the division below, as its product with the
    // torque exceeds a positive limit.
    if (maxMotorPower_ <= 0.0f || speed * std::fabs(motorTorque_) <= maxMotorPower_) return motorTorque_;
    return std::copysign(maxMotorPower_ / speed, motorTorque_);
}

void WheelController::spinFreely(float seconds) {
    const float braking = brakeTorque_ / inertia_ * seconds;
    // Stops at 0, so the brake cannot turn the wheel backwards: a spin of 2 rad/s with 5 rad/s of
    // braking ends at 0.
    spin_ = spin_ > 0.0f ? std::max(0.0f, spin_ - braking) : std::min(0.0f, spin_ + braking);
}

float WheelController::suspend(btRigidBody& body, glm::vec3 normal, glm::vec3 upAxis, float hitDistance,
                               float seconds) {
    const float compression = springLength_ - currentLength_;
    const float closing = -glm::dot(slipVelocity(body), upAxis);
    contact_.springSpeed = closing;
    // The spring's force grows evenly to springMaxForce_: 30000 N over 0.3 m gives 10000 N at 0.1
    // m. The damper adds to it while the spring closes and takes from it while it opens; the floor
    // of 0 keeps the wheel from pulling the body down.
    float load = std::max(0.0f, springMaxForce_ * compression / springLength_ + damper_ * closing);
    // Past full compression the bump stop holds like a solid contact.
    const float overshoot = radius_ - hitDistance;
    if (overshoot > 0.0f) {
        const float massAlong =
            1.0f / (inverseMassAlong(body, contact_.point, normal) +
                    (contact_.ground ? inverseMassAlong(*contact_.ground, contact_.point, normal) : 0.0f));
        // Asks for enough speed along the normal to cancel the approach and push back a share of
        // the overshoot: 1 cm too deep at 0.02 s asks for 0.1 m/s outwards.
        const float wanted = kBumpRecovery * overshoot / seconds - glm::dot(slipVelocity(body), normal);
        // Divided by seconds to make the impulse a force like the spring's. The larger one counts,
        // so the bump stop never weakens the spring.
        load = std::max(load, wanted * massAlong / seconds);
    }
    // Given in the first pass, once every wheel has read the body's motion: a wheel that
    // pushed first would change what the others' dampers see, and one side would lead.
    contact_.lift = normal * (load * seconds);
    return load;
}

void WheelController::prepareGrip(btRigidBody& body, glm::vec3 normal, glm::vec3 forwardAxis, float load,
                                  float seconds) {
    // Lays the wheel's forward axis flat on the ground, so the tyre's impulses have no part along
    // the normal.
    const glm::vec3 along = forwardAxis - normal * glm::dot(forwardAxis, normal);
    if (glm::length(along) < 1e-3f) return; // the wheel stands on its tread's edge against a wall
    contact_.forward = glm::normalize(along);
    contact_.side = glm::normalize(glm::cross(normal, contact_.forward));
    // The mass that the contact shows in a direction: an impulse is this times the wanted change
    // of speed. On a movable ground body the inverse masses add up, so the same impulse changes
    // the speed more.
    const auto massAlong = [&](glm::vec3 direction) {
        const float inverse = inverseMassAlong(body, contact_.point, direction) +
                              (contact_.ground ? inverseMassAlong(*contact_.ground, contact_.point, direction) : 0.0f);
        return inverse > 0.0f ? 1.0f / inverse : 0.0f;
    };
    contact_.forwardMass = massAlong(contact_.forward);
    contact_.sideMass = massAlong(contact_.side);

    const glm::vec3 v = slipVelocity(body);
    const float forwardSpeed = glm::dot(v, contact_.forward);
    const float sideSpeed = glm::dot(v, contact_.side);
    const float rolling = spin_ * radius_;
    // A tread at 11 m/s over ground passing at 10 m/s slips by 0.1. At 0.5 against 0.2 m/s the
    // floor gives 0.3, where dividing by the real speed would give 1.5.
    const float reference = std::max(std::fabs(forwardSpeed), kSlipSpeedFloor);
    forwardSlip_ = (rolling - forwardSpeed) / reference;
    sideSlip_ = glm::degrees(std::atan2(sideSpeed, reference));
    // The tread's speed counts too, so a wheel spinning under a standing vehicle goes by the slip
    // curve and not by the static hold.
    const float speed = std::max(std::hypot(forwardSpeed, sideSpeed), std::fabs(rolling));
    const float curve = TyreModel::curveShare(speed);

    // The most impulse the tyre can give in this substep at its peak: a grip of 1 under 5000 N for
    // 0.02 s is 100 N*s. keepWithinEllipse() measures against these peaks.
    contact_.ellipseForward = forwardGrip_ * load * seconds;
    contact_.ellipseSide = sideGrip_ * load * seconds;
    // Blends from the full peak at low speed to the curve's share: a curve grip of 0.8, blended
    // halfway, leaves 90 of 100 N*s.
    contact_.forwardLimit =
        contact_.ellipseForward * glm::mix(1.0f, TyreModel::grip(forwardSlip_, TyreModel::kPeakSlipRatio), curve);
    contact_.sideLimit = contact_.ellipseSide *
                         glm::mix(1.0f, TyreModel::grip(sideSpeed / reference, TyreModel::kPeakSlipAngleTangent), curve);
    // An angular impulse, unlike the tyre's limits. Rolling resistance is added to the brake, so
    // it slows a coasting wheel and can hold it against a weak pull without any braking.
    contact_.brakeLimit = (brakeTorque_ + rollingResistance_ * load * radius_) * seconds;
}

void WheelController::solveSubstep(float) {
    engine::Rigidbody* rb = body_.get();
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    if (!body) return;
    // Cleared once given, so later passes of the same substep do not lift again.
    if (contact_.lift != glm::vec3(0.0f)) {
        applyAtContact(*body, contact_.lift);
        contact_.lift = glm::vec3(0.0f);
    }
    // A contact whose grip was not prepared has given its lift above but gets no tyre forces.
    if (contact_.forwardMass <= 0.0f) return;
    // Each step reads the velocity the one before has left; the ellipse comes last because it
    // limits the forward and side totals together.
    rollOrHold(*body);
    grip(*body);
    keepWithinEllipse(*body);
}

// Finds the forward tyre impulse and the brake impulse together, since each acts on the wheel's
// spin. It first supposes that both the wheel and the contact stop, and gives that up for skidding
// or rolling where a limit is passed. Both are totals for the substep, so the limits hold over all
// passes together.
void WheelController::rollOrHold(btRigidBody& body) {
    Contact& c = contact_;
    const float forwardSpeed = glm::dot(slipVelocity(body), c.forward);
    // Held: brake and tyre together stop both the wheel and the contact point.
    const float holdTyre = -(forwardSpeed + c.returnForward) * c.forwardMass;
    // The spin changes by (brake - tyre * radius_) / inertia_, so this is the brake impulse that
    // cancels both the spin and the tyre's turning effect.
    const float holdBrake = -spin_ * inertia_ + holdTyre * radius_;
    float tyre = c.forwardImpulse + holdTyre;
    float brake = c.brakeImpulse + holdBrake;
    c.held = std::fabs(brake) <= c.brakeLimit && std::fabs(tyre) <= c.forwardLimit;
    const bool skids = std::fabs(tyre) > c.forwardLimit;
    // What the brake must give to hold the wheel against all the tyre can give.
    const float skidTyre = std::clamp(tyre, -c.forwardLimit, c.forwardLimit);
    const float wheelHold = c.brakeImpulse - spin_ * inertia_ + (skidTyre - c.forwardImpulse) * radius_;
    if (skids && std::fabs(wheelHold) <= c.brakeLimit) {
        // The tyre skids and the brake holds the wheel: a locked wheel stays locked, it is not
        // turned backwards by a brake stronger than the tyre's grip.
        tyre = skidTyre;
        brake = wheelHold;
    } else if (std::fabs(brake) > c.brakeLimit) {
        // The brake slips: it gives what it can and the tyre rolls the wheel along the ground.
        brake = std::clamp(brake, -c.brakeLimit, c.brakeLimit);
        // The spin with the brake's new total but before any further impulse from the tyre.
        const float turning = spin_ + (brake - c.brakeImpulse) / inertia_;
        const float slip = turning * radius_ - forwardSpeed;
        // The tyre impulse slows the tread and speeds up the contact point until they match. With
        // radius 0.5, inertia 1 and forwardMass 4, a slip of 1 m/s takes 2 N*s, which moves each
        // side by 0.5 m/s.
        tyre = c.forwardImpulse + slip / (radius_ * radius_ / inertia_ + 1.0f / c.forwardMass);
        tyre = std::clamp(tyre, -c.forwardLimit, c.forwardLimit);
    } else if (skids) {
        // The tyre skids; the brake holds the wheel against what the tyre still gives.
        tyre = skidTyre;
        brake = std::clamp(wheelHold, -c.brakeLimit, c.brakeLimit);
    }
    // Only the difference from the earlier passes is applied, to the body here and to the spin
    // below.
    applyAtContact(body, c.forward * (tyre - c.forwardImpulse));
    spin_ += (brake - c.brakeImpulse - (tyre - c.forwardImpulse) * radius_) / inertia_;
    c.forwardImpulse = tyre;
    c.brakeImpulse = brake;
}

void WheelController::grip(btRigidBody& body) {
    Contact& c = contact_;
    const float wanted = -(glm::dot(slipVelocity(body), c.side) + c.returnSide) * c.sideMass;
    // The total is clamped, not this pass's part, so a later pass can take back what an earlier
    // one gave too much.
    const float total = std::clamp(c.sideImpulse + wanted, -c.sideLimit, c.sideLimit);
    applyAtContact(body, c.side * (total - c.sideImpulse));
    c.sideImpulse = total;
}

void WheelController::keepWithinEllipse(btRigidBody& body) {
    Contact& c = contact_;
    if (c.ellipseForward <= 0.0f || c.ellipseSide <= 0.0f) return;
    // Above 1 the two totals together ask for more than the tyre has: both at their peak give
    // 1.41, and each is cut to 0.71 of its peak, keeping the direction of the push.
    const float used = std::hypot(c.forwardImpulse / c.ellipseForward, c.sideImpulse / c.ellipseSide);
    if (used <= 1.0f) return;
    // A wheel whose impulses were cut has not held, so rememberRest() must not take it as newly
    // standing.
    c.held = false;
    const float forward = c.forwardImpulse / used;
    const float side = c.sideImpulse / used;
    applyAtContact(body, c.forward * (forward - c.forwardImpulse) + c.side * (side - c.sideImpulse));
    // The part of the forward impulse taken back had also turned the wheel, so its effect on the
    // spin is undone as well.
    spin_ -= (forward - c.forwardImpulse) * radius_ / inertia_;
    c.forwardImpulse = forward;
    c.sideImpulse = side;
}

void WheelController::endSubstep(float seconds) {
    rememberRest();
    // Kept within one turn, as an angle growing without end would lose precision on a long drive.
    angle_ = std::fmod(angle_ + spin_ * seconds, glm::two_pi<float>());
}

void WheelController::afterStep() { placeVisual(); }

void WheelController::placeVisual() const {
    engine::SceneObject* v = visual_.get();
    const engine::Rigidbody* body = body_.get();
    if (!v || !body) return;
    const glm::quat steer = glm::angleAxis(glm::radians(steerAngle_), glm::vec3(0.0f, 1.0f, 0.0f));
    // A positive angle about +x carries the top of the wheel towards +z, which is forward.
    const glm::quat roll = glm::angleAxis(angle_, glm::vec3(1.0f, 0.0f, 0.0f));
    v->transform().position(wheelPosition());
    // Applied from right to left: the resting pose, the roll about the axle, the steering, then
    // the body's rotation. Rolling after steering would turn the wheel about the body's axis and
    // not its own axle.
    v->transform().rotation(body->rotation() * steer * roll * visualRest_);
}

} // namespace wheels
