#include "game/vehicle/CarController.h"

#include "engine/core/Time.h"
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

using packages::touchinput::TouchInput;

// The speed at which steering has fallen to its minimum angle, and the stop flags' clamp.
constexpr float kSteeringFadeSpeed = 20.0f;
constexpr float kClampFactor = 100.0f;
// Throttle above this while rolling backwards brakes first.
constexpr float kReverseBrakeThrottle = 0.1f;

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
            for (std::size_t i = 0; i < c.wheels.size(); ++i)
                if (!c.wheels[i].wc) return fmt::format("wheels[{}] names no wheel", i);
            return {};
        });
}

void CarController::start() { rb = getComponent<engine::Rigidbody>(); }

void CarController::Active(bool state) { vehicleIsActive = state; }
void CarController::OnMotorValueChanged(float v) { maxMotorTorque = v; }
void CarController::OnBrakeValueChanged(float a) { maxBrakeTorque = a; }
float CarController::GetLR() const { return TouchInput::GetAxis("Horizontal"); }
float CarController::GetSpeed() const { return TouchInput::GetAxis("Vertical"); }
bool CarController::GetBrake() const { return TouchInput::GetKey(32); }

float CarController::steeringAngleFor(float input, float speed) const {
    const float fade = std::min(std::fabs(speed) / kSteeringFadeSpeed, 1.0f);
    return input * (maxSteeringAngle + fade * (minSteeringAngle - maxSteeringAngle));
}

void CarController::fixedUpdate() {
    if (onpause || onfinish) return clampAllWheels();
    if (!vehicleIsActive) return applyAntiRoll();
    if (!garageMode) {
        xAxis = GetLR();
        yAxis = GetSpeed();
    }
    velocity = glm::dot(rb->velocity(), transform().forward());
    driveWheels();
    updateRpm();
    applyAntiRoll();
}

void CarController::clampAllWheels() {
    for (auto& w : wheels) w.wc->brakeTorque(maxBrakeTorque * kClampFactor);
}

void CarController::driveWheels() {
    if (garageMode) {
        for (auto& w : wheels) w.wc->brakeTorque(maxBrakeTorque);
        return;
    }
    const bool braking = GetBrake();
    const bool rollingBackUnderThrottle = velocity < 0.0f && yAxis > kReverseBrakeThrottle;
    for (auto& w : wheels) {
        w.wc->brakeTorque(braking || rollingBackUnderThrottle ? maxBrakeTorque : 0.0f);
        if (w.power) w.wc->motorTorque(maxMotorTorque * yAxis);
        if (w.steer) w.wc->steerAngle(steeringAngleFor(xAxis, velocity));
    }
}

void CarController::updateRpm() {
    float sum = 0.0f;
    int grounded = 0;
    for (const auto& w : wheels) {
        if (!w.wc->isGrounded()) continue;
        sum += w.wc->rpm();
        ++grounded;
    }
    if (grounded > 0) {
        wheelRpm = sum / static_cast<float>(grounded);
    } else {
        // Airborne: the figure decays towards zero.
        const float t = std::clamp(1.5f * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
        wheelRpm = carRpm + (0.0f - carRpm) * t;
    }
    carRpm = glm::length(rb->velocity()) * 100.0f + wheelRpm * 0.25f;
}

void CarController::applyAntiRoll() {
    for (std::size_t k = 0; k + 1 < wheels.size(); k += 2) {
        wheels::WheelController& left = *wheels[k].wc;
        wheels::WheelController& right = *wheels[k + 1].wc;
        if (left.isFullyExtended() || left.isFullyCompressed() || right.isFullyExtended() || right.isFullyCompressed())
            continue;
        const float f = (left.springCurrentLength() - right.springCurrentLength()) * antiRollBarForce;
        if (left.isGrounded()) rb->AddForceAtPosition(-f * left.up(), left.wheelPosition());
        if (right.isGrounded()) rb->AddForceAtPosition(f * right.up(), right.wheelPosition());
    }
}

} // namespace game
