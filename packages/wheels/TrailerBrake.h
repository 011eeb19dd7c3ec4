#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace wheels {

class WheelController;

// The brakes of a trailer: the wheels of the body on this object. While the HingeJoint on
// this object couples it to another body, the trailer's wheels brake with that body's wheels
// (the strongest brake torque among them, times serviceBrakeShare), so the whole rig stops and
// stands on its brakes; uncoupled (no hinge, switched off, or nothing connected), the parking
// brake holds each wheel with parkingBrakeTorque, so a waiting trailer stays where it was
// left, on a slope too. Every physics step.
class TrailerBrake : public engine::Component {
public:
    static void describe(engine::TypeBuilder<TrailerBrake>& b);

    // Share of the towing vehicle's brake torque each trailer wheel gets (bigger wheels, more load).
    float serviceBrakeShare = 1.0f;
    // N*m on each wheel while uncoupled.
    float parkingBrakeTorque = 20000.0f;

    // The body this trailer is coupled to, or null.
    engine::Rigidbody* towingBody() const;
    // The torque the trailer's wheels get now.
    float brakeTorqueNow() const;

    void fixedUpdate() override;

private:
    std::string fault() const;
};

// The wheels whose body is body, on its object or below it.
std::vector<WheelController*> wheelsOf(const engine::Rigidbody& body);

} // namespace wheels
