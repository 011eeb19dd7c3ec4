/*
 * Each physics step picks one of three paths: stopped, inactive or driven. The driven path samples
 * input, projects the body's velocity onto the vehicle's forward axis, commands the wheels,
 * derives the rpm figures and ends with the anti-roll forces. The fields carry results from stage
 * to stage, so the stages depend on their order. Wheels and body are looked up again at each use,
 * because either may disappear while the vehicle is running.
 */
#include "game/vehicle/CarController.h"

#include "engine/core/Time.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/touchinput/TouchInput.h"
#include "packages/wheels/WheelController.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using engine::ComponentFaults;
using packages::touchinput::TouchInput;

// The speed at which steering has fallen to its minimum angle, and the stop flags' clamp.
constexpr float kSteeringFadeSpeed = 20.0f;
constexpr float kClampFactor = 100.0f;
// Throttle above this while rolling backwards brakes first.
constexpr float kReverseBrakeThrottle = 0.1f;

// The index must be below wheels.size(). The path passed along names the exact element, so a
// report about wheels[2].wc is distinct from one about wheels[0].wc.
wheels::WheelController* wheelAt(const CarController& car, std::size_t i) {
    return ComponentFaults::reach(car, car.wheels[i].wc, {"wheels", i, "wc"});
}

// Calls f(entry, wheel) for each listed wheel that is still there: a wheel removed at run
// time leaves the others driving.
template <class F>
void forEachWheel(CarController& car, F&& f) {
    for (std::size_t i = 0; i < car.wheels.size(); ++i)
        if (wheels::WheelController* wheel = wheelAt(car, i)) f(car.wheels[i], *wheel);
}

} // namespace

void CarController::_Wheel::describeRecord(engine::RecordBuilder<_Wheel>& b) {
    b.field("wc", &_Wheel::wc).field("steer", &_Wheel::steer).field("power", &_Wheel::power);
}

void CarController::describe(engine::TypeBuilder<CarController>& b) {
    b.field("garageMode", &CarController::garageMode)
        .field("vehicleIsActive", &CarController::vehicleIsActive)
        .field("trackSteer", &CarController::trackSteer)
        .field("wheels", &CarController::wheels)
        .runtime("xAxis", &CarController::xAxis)
        .runtime("smoothXAxis", &CarController::smoothXAxis)
        .runtime("xAxisVelocity", &CarController::xAxisVelocity)
        .runtime("yAxis", &CarController::yAxis)
        .runtime("velocity", &CarController::velocity)
        .field("maxSteeringAngle", &CarController::maxSteeringAngle)
        .field("minSteeringAngle", &CarController::minSteeringAngle)
        .field("maxMotorTorque", &CarController::maxMotorTorque)
        .field("maxBrakeTorque", &CarController::maxBrakeTorque)
        .field("antiRollBarForce", &CarController::antiRollBarForce)
        .runtime("carRpm", &CarController::carRpm)
        .runtime("wheelRpm", &CarController::wheelRpm)
        .field("onfinish", &CarController::onfinish)
        .field("onpause", &CarController::onpause)
        .operation("Active", &CarController::Active)
        .operation("OnMotorValueChanged", &CarController::OnMotorValueChanged)
        .operation("OnBrakeValueChanged", &CarController::OnBrakeValueChanged)
        .check([](const CarController& c) -> std::string {
            // Reports the first entry without a wheel reference; an empty string means that every
            // entry has one.
            for (std::size_t i = 0; i < c.wheels.size(); ++i)
                if (!c.wheels[i].wc) return fmt::format("wheels[{}] names no wheel", i);
            return {};
        });
}

// The body is looked up once here and kept in rb; later uses still go through a check, since it
// may be gone by then.
void CarController::start() { rb = getComponent<engine::Rigidbody>(); }

void CarController::Active(bool state) { vehicleIsActive = state; }
void CarController::OnMotorValueChanged(float v) {
    // Every wheel would refuse it at every step.
    if (!std::isfinite(v))
        return ComponentFaults::warnOnce(*this, "maxMotorTorque", "refused a motor torque of {}; keeping {}", v,
                                         maxMotorTorque);
    maxMotorTorque = v;
}
void CarController::OnBrakeValueChanged(float a) {
    // The finite test has to be there as well as the sign test, because NaN < 0 is false. Zero is
    // accepted and means no braking. The motor torque has no sign test, so a negative one is kept.
    if (!std::isfinite(a) || a < 0.0f)
        return ComponentFaults::warnOnce(*this, "maxBrakeTorque", "refused a brake torque of {}; keeping {}", a,
                                         maxBrakeTorque);
    maxBrakeTorque = a;
}
float CarController::GetLR() const { return TouchInput::GetAxis("Horizontal"); }
float CarController::GetSpeed() const { return TouchInput::GetAxis("Vertical"); }
bool CarController::GetBrake() const { return TouchInput::GetKey(32); }

// The speed's sign is dropped, so reversing narrows the steering as much as driving forward. With
// angles 35 and 20, full input at speed 10 gives a fade of 0.5 and 35 - 7.5 = 27.5 degrees; input
// -1 gives -27.5.
float CarController::steeringAngleFor(float input, float speed) const {
    const float fade = std::min(std::fabs(speed) / kSteeringFadeSpeed, 1.0f);
    return input * (maxSteeringAngle + fade * (minSteeringAngle - maxSteeringAngle));
}

void CarController::fixedUpdate() {
    // The stop flags come first, so they hold even an inactive vehicle. This path skips the rpm
    // update, leaving carRpm at its last figure.
    if (onpause || onfinish) return clampAllWheels();
    // An inactive vehicle gets no new wheel commands, but its axles are still kept level.
    if (!vehicleIsActive) return applyAntiRoll();
    if (!garageMode) {
        xAxis = GetLR();
        yAxis = GetSpeed();
    }
    // Must precede driveWheels, which uses this signed speed both to detect rolling backwards and
    // to pick the steering angle. Sideways motion adds nothing to it.
    velocity = glm::dot(bodyVelocity(), transform().forward());
    driveWheels();
    updateRpm();
    applyAntiRoll();
}

glm::vec3 CarController::bodyVelocity() const {
    // Without its body the vehicle counts as standing still; its wheels are driven all the same.
    const engine::Rigidbody* body = ComponentFaults::reach(*this, rb, "rb");
    return body ? body->velocity() : glm::vec3(0.0f);
}

void CarController::clampAllWheels() {
    // A maxBrakeTorque of 2000 becomes 200000 on each wheel. With a maxBrakeTorque of 0 the clamp
    // is 0 too.
    forEachWheel(*this, [this](const _Wheel&, wheels::WheelController& wc) {
        wc.brakeTorque(maxBrakeTorque * kClampFactor);
    });
}

void CarController::driveWheels() {
    if (garageMode) {
        forEachWheel(*this, [this](const _Wheel&, wheels::WheelController& wc) { wc.brakeTorque(maxBrakeTorque); });
        return;
    }
    const bool braking = GetBrake();
    // With throttle 0.5 at velocity -3 the brakes go on until the vehicle stops rolling back; a
    // throttle of 0.1 or less does not trigger this.
    const bool rollingBackUnderThrottle = velocity < 0.0f && yAxis > kReverseBrakeThrottle;
    forEachWheel(*this, [&](const _Wheel& w, wheels::WheelController& wc) {
        // Written on every step, zero included, so that a released brake does not linger on the
        // wheel.
        wc.brakeTorque(braking || rollingBackUnderThrottle ? maxBrakeTorque : 0.0f);
        if (w.power) wc.motorTorque(maxMotorTorque * yAxis);
        if (w.steer) wc.steerAngle(steeringAngleFor(xAxis, velocity));
    });
}

void CarController::updateRpm() {
    float sum = 0.0f;
    int grounded = 0;
    forEachWheel(*this, [&](const _Wheel&, const wheels::WheelController& wc) {
        // This leaves only the current wheel out of the average; the loop goes on to the next one.
        if (!wc.isGrounded()) return;
        sum += wc.rpm();
        ++grounded;
    });
    if (grounded > 0) {
        wheelRpm = sum / static_cast<float>(grounded);
    } else {
        // Airborne: the figure decays towards zero.
        const float t = std::clamp(1.5f * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
        // Starts from carRpm as the previous step left it, so this must run before carRpm is
        // overwritten below. With a step of 0.02, t is 0.03 and a carRpm of 1000 gives a wheelRpm
        // of 970.
        wheelRpm = carRpm + (0.0f - carRpm) * t;
    }
    // Uses the full speed, not just the forward part. At speed 10 with wheelRpm 400 the result is
    // 1000 + 100 = 1100.
    carRpm = glm::length(bodyVelocity()) * 100.0f + wheelRpm * 0.25f;
}

void CarController::applyAntiRoll() {
    engine::Rigidbody* body = ComponentFaults::reach(*this, rb, "rb");
    // A vehicle at rest keeps its lean; pushing it would only wake it.
    if (!body || body->IsSleeping()) return;
    // Takes entries in pairs; an unpaired last wheel gets no force. Writing k + 1 < size() also
    // avoids unsigned wrap-around when the list is empty.
    for (std::size_t k = 0; k + 1 < wheels.size(); k += 2) {
        wheels::WheelController* left = wheelAt(*this, k);
        wheels::WheelController* right = wheelAt(*this, k + 1);
        if (!left || !right) continue;
        // A spring at either end of its travel drops the whole pair for this step.
        if (left->isFullyExtended() || left->isFullyCompressed() || right->isFullyExtended() ||
            right->isFullyCompressed())
            continue;
        // The longer spring's side is pushed down and the shorter one's up. Lengths 0.30 and 0.20
        // with a force of 5000 give f = 500: -500 along the left wheel's up axis, +500 along the
        // right's. A wheel off the ground gets no push.
        const float f = (left->springCurrentLength() - right->springCurrentLength()) * antiRollBarForce;
        if (f == 0.0f) continue;
        if (left->isGrounded()) body->AddForceAtPosition(-f * left->up(), left->wheelPosition());
        if (right->isGrounded()) body->AddForceAtPosition(f * right->up(), right->wheelPosition());
    }
}

} // namespace game
