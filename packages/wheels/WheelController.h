#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/PhysicsAction.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>

class btRigidBody;

namespace engine {
class Collider;
class PhysicsWorld;
class Rigidbody;
class SceneObject;
} // namespace engine

namespace wheels {

// A raycast wheel of the vehicle body above it (the nearest Rigidbody on its object or an
// ancestor, looked for again when that body has been removed). The wheel's object marks the top of the suspension; the wheel hangs below it
// along the body's down axis, rimOffset metres outward (away from the body's centre line).
// Every physics substep it casts a ray for the ground, pushes the body up with a spring of
// springMaxForce at full compression and a damper, and turns motor and brake torque and the
// tyre's grip into forces at the contact patch: the tyre grips through a little slip (a
// linear-then-saturating curve of slip ratio and slip angle, within a friction ellipse) and
// holds statically below walking pace, so a braked vehicle stays parked on a slope. A wheel
// that stands on fixed ground is held to the spot where it came to rest, so a parked vehicle
// (and whatever is hinged to it) does not creep, at any substep rate. Brake
// torque is a torque, so braking is the same at any substep rate. Units: metres, kilograms,
// newtons, newton-metres, degrees for the steering angle (positive turns right).
class WheelController : public engine::Component, public engine::PhysicsAction {
public:
    static void describe(engine::TypeBuilder<WheelController>& b);

    // Tyre radius.
    float radius() const { return radius_; }
    void radius(float metres);
    // Suspension travel, from fully extended to fully compressed.
    float springLength() const { return springLength_; }
    void springLength(float metres);
    // Spring force at full compression; keep it at three times the wheel's static load or
    // more, or a loaded vehicle sinks onto its bump stops.
    float springMaxForce() const { return springMaxForce_; }
    void springMaxForce(float newtons);
    // Damping of the suspension, newtons per metre per second of compression speed.
    float damper() const { return damper_; }
    void damper(float newtonSecondsPerMetre);
    // How far outward the wheel sits from its object.
    float rimOffset() const { return rimOffset_; }
    void rimOffset(float metres);
    // The object placed at the wheel and turned with it (steering and rolling); may be empty.
    engine::Ref<engine::SceneObject> visual() const { return visual_; }
    void visual(engine::Ref<engine::SceneObject> object);
    // The wheel on the same side of the other axle of a tandem bogie, or empty. The two sit on
    // a walking beam: while both are on the ground their springs push with the mean of their
    // compressions (each wheel's damper still works on its own motion), and either may hang up
    // to a spring length below its own full extension while the other holds the beam up, so a
    // tandem follows a kerb without lifting a wheel. Name each wheel of the pair as the other's
    // tandem.
    engine::Ref<WheelController> tandem() const { return tandem_; }
    void tandem(engine::Ref<WheelController> wheel) { tandem_ = wheel; }

    // Most power the motor gives this wheel (watts), or 0 for no limit: above the speed where
    // motorTorque would need more, the torque falls as the wheel spins faster, as an engine's
    // through its gears does.
    float maxMotorPower() const { return maxMotorPower_; }
    void maxMotorPower(float watts);
    float motorTorque() const { return motorTorque_; }
    void motorTorque(float newtonMetres);
    // Not below 0.
    float brakeTorque() const { return brakeTorque_; }
    void brakeTorque(float newtonMetres);
    float steerAngle() const { return steerAngle_; }
    void steerAngle(float degrees);

    // Revolutions per minute, positive rolling forward.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    // The spring's length now: springLength when fully extended, 0 when fully compressed (a
    // tandem wheel's spring is its walking beam's).
    float springCurrentLength() const { return currentLength_; }
    bool isFullyCompressed() const;
    bool isFullyExtended() const;
    // Slip ratio of the tyre (0 rolling, 1 spinning twice as fast as it rolls, -1 locked)
    // and slip angle in degrees, as last simulated.
    float forwardSlip() const { return forwardSlip_; }
    float sideSlip() const { return sideSlip_; }
    // What the wheel stands on as last simulated: the collider its ray met (null off the
    // ground or when that collider is gone) and the point it met it at, world space.
    engine::Collider* groundCollider() const { return grounded_ ? ground_.get() : nullptr; }
    glm::vec3 contactPoint() const { return contact_.point; }
    // The wheel's centre and the suspension's up direction, world space.
    glm::vec3 wheelPosition() const;
    glm::vec3 up() const;
    engine::Rigidbody* attachedRigidbody() const { return body_.get(); }
    // Rotational inertia (kg*m^2), worked out from the mass and the radius by Recompute.
    float inertia() const { return inertia_; }

    // Works out the derived settings again (the rotational inertia from mass and radius).
    void Recompute();
    // Starts the wheel afresh from where its object is now: its body, its place on the
    // body, its spring and spin.
    void Restart();

    void onEnable() override;
    void onDisable() override;

    void beginSubstep(float seconds) override;
    void solveSubstep(float seconds) override;
    void endSubstep(float seconds) override;
    void afterStep() override;

private:
    // The contact of one substep, worked out in beginSubstep.
    struct Contact {
        btRigidBody* ground = nullptr; // a dynamic body under the wheel, or null
        glm::vec3 point{0.0f};
        glm::vec3 forward{0.0f};
        glm::vec3 side{0.0f};
        float forwardMass = 0.0f; // effective mass of body (and ground) along forward at the point
        float sideMass = 0.0f;
        float forwardLimit = 0.0f; // impulse caps of this substep
        float sideLimit = 0.0f;
        float ellipseForward = 0.0f; // the friction ellipse's axes
        float ellipseSide = 0.0f;
        float brakeLimit = 0.0f;
        float forwardImpulse = 0.0f; // impulses given so far in this substep
        float sideImpulse = 0.0f;
        float brakeImpulse = 0.0f;
        // Speeds that take a held wheel back towards where it came to rest, along and across.
        float returnForward = 0.0f;
        float returnSide = 0.0f;
        // The brake and the tyre held in the last pass: the wheel stands.
        bool held = false;
        float springSpeed = 0.0f; // compression speed, m/s
        glm::vec3 lift{0.0f};     // the suspension's impulse, given in the first pass
        // Velocity the body gains in this substep from gravity and forces.
        glm::vec3 gainedVelocity{0.0f};
        glm::vec3 gainedSpin{0.0f};
    };

    std::string fault() const;
    void refuse(std::string_view what) const;
    // The body the wheel carries; a removed one is replaced by the nearest body now there.
    engine::Rigidbody* currentBody();
    // Input arrived: a sleeping vehicle wakes.
    void wakeBody() const;
    // The suspension top and axes of the wheel as the body is now.
    void frame(glm::vec3& top, glm::vec3& upAxis, glm::vec3& forwardAxis) const;
    // The velocity of the contact point relative to the ground, with what this substep adds.
    glm::vec3 slipVelocity(const btRigidBody& body) const;
    void applyAtContact(btRigidBody& body, glm::vec3 impulse) const;
    // The spring, the damper and the bump stop push the body up; the load they give sets the grip.
    float suspend(btRigidBody& body, glm::vec3 normal, glm::vec3 upAxis, float hitDistance, float seconds);
    void prepareGrip(btRigidBody& body, glm::vec3 normal, glm::vec3 forwardAxis, float load, float seconds);
    // One solver pass: brake and tyre along the ground, the tyre across it, the friction ellipse.
    void rollOrHold(btRigidBody& body);
    void grip(btRigidBody& body);
    void keepWithinEllipse(btRigidBody& body);
    // Off the ground the motor spins the wheel up and the brake slows it.
    void spinFreely(float seconds);
    // The motor torque the wheel gets at its spin now, within maxMotorPower.
    float drivingTorque() const;
    // A standing wheel on fixed ground is taken back to where it came to rest, so whatever
    // the passes leave over in a substep (a hinge's pull, a slope) cannot add up to a creep.
    void returnToRest(float seconds);
    void rememberRest();
    // The visual's rotation relative to the body, as it was set up.
    void rememberVisualRest();
    // The tandem wheel sharing this one's load now: on the same body and on the ground.
    const WheelController* beamPartner() const;
    // How far below its own full extension the wheel may hang on its walking beam.
    float beamSwing() const { return tandem_ ? springLength_ : 0.0f; }
    // The number of wheels on the same body, for the static load of one.
    int wheelsOnBody() const;
    void warnOfWeakSpring();
    void placeVisual() const;

    float radius_ = 0.35f;
    float mass_ = 20.0f;
    float springLength_ = 0.3f;
    float springMaxForce_ = 20000.0f;
    float damper_ = 3000.0f;
    float rimOffset_ = 0.0f;
    float forwardGrip_ = 1.0f;
    float sideGrip_ = 1.0f;
    float rollingResistance_ = 0.015f;
    float maxMotorPower_ = 0.0f;
    engine::Ref<engine::SceneObject> visual_;
    engine::Ref<WheelController> tandem_;

    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

    engine::PhysicsWorld* world_ = nullptr; // while enabled
    engine::Ref<engine::Rigidbody> body_;
    glm::vec3 attach_{0.0f}; // the suspension top, metres along the body object's axes
    float outward_ = 1.0f;   // +1: outward is the body's right
    glm::quat visualRest_{1.0f, 0.0f, 0.0f, 0.0f};
    float inertia_ = 1.0f;
    float spin_ = 0.0f;  // rad/s
    float angle_ = 0.0f; // rad, for the visual
    bool springChecked_ = false;
    bool grounded_ = false;
    float currentLength_ = 0.3f;
    float hubLength_ = 0.3f;       // from the suspension top to the wheel's centre
    float ownCompression_ = 0.0f;  // this wheel's own, before its walking beam shares it
    float forwardSlip_ = 0.0f;
    float sideSlip_ = 0.0f;
    Contact contact_;
    engine::Ref<engine::Collider> ground_;
    bool resting_ = false;
    glm::vec3 restPoint_{0.0f}; // where the standing wheel's contact came to rest, world space
};

} // namespace wheels
