#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Rigidbody;
template <class R>
class RecordBuilder;
} // namespace engine
namespace wheels {
class WheelController;
}

namespace game {

// The driving component of every vehicle, in a level and in the garage. Every physics step
// it turns the player's steering and throttle into motor torque, brake torque and steering
// on the wheels, holds paired wheels level with an anti-roll force, and works out the
// engine-speed figure the engine sound follows. Stop flags clamp every wheel; the garage
// flag holds the vehicle on its brakes without reading input. A wheel or body that is gone
// is logged once and left out; the rest of the vehicle goes on being driven.
class CarController : public engine::Component {
public:
    // One wheel of the vehicle: elements 0 and 1 form the first axle (left, right), 2 and 3
    // the second, and so on.
    struct _Wheel {
        engine::Ref<wheels::WheelController> wc;
        bool steer = false;
        bool power = false;
        static void describeRecord(engine::RecordBuilder<_Wheel>& b);
    };

    bool garageMode = false;
    bool vehicleIsActive = false;
    bool trackSteer = false;
    std::vector<_Wheel> wheels;
    float xAxis = 0.0f;
    float smoothXAxis = 0.0f;
    float xAxisVelocity = 0.0f;
    float yAxis = 0.0f;
    float velocity = 0.0f;
    float maxSteeringAngle = 35.0f;
    float minSteeringAngle = 20.0f;
    float maxMotorTorque = 0.0f;
    float maxBrakeTorque = 0.0f;
    float antiRollBarForce = 0.0f;
    float carRpm = 0.0f;
    float wheelRpm = 0.0f;
    bool onfinish = false;
    bool onpause = false;
    engine::Ref<engine::Rigidbody> rb;

    static void describe(engine::TypeBuilder<CarController>& b);

    void start() override;
    void fixedUpdate() override;

    void Active(bool state);
    // A torque that is not a number (a brake torque below 0 too) is refused, logged once,
    // and the last one stays.
    void OnMotorValueChanged(float v);
    void OnBrakeValueChanged(float a);
    float GetLR() const;
    float GetSpeed() const;
    bool GetBrake() const;

    // The steering angle for a steering input at a forward speed: maxSteeringAngle at a
    // standstill, falling linearly to minSteeringAngle at 20 and above, either way.
    float steeringAngleFor(float input, float speed) const;

private:
    // The body's velocity; zero, logged once, when the body is gone.
    glm::vec3 bodyVelocity() const;
    void clampAllWheels();
    void driveWheels();
    void updateRpm();
    void applyAntiRoll();
};

} // namespace game
