#include "packages/wheels/TrailerBrake.h"

#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/wheels/WheelController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace wheels {
namespace {

void collectWheels(const engine::SceneObject& object, const engine::Rigidbody& body, std::vector<WheelController*>& out) {
    for (WheelController* wheel : object.getComponents<WheelController>())
        if (wheel->attachedRigidbody() == &body) out.push_back(wheel);
    for (std::size_t i = 0; i < object.childCount(); ++i) collectWheels(*object.child(i), body, out);
}

} // namespace

std::vector<WheelController*> wheelsOf(const engine::Rigidbody& body) {
    std::vector<WheelController*> wheels;
    collectWheels(body.sceneObject(), body, wheels);
    return wheels;
}

void TrailerBrake::describe(engine::TypeBuilder<TrailerBrake>& b) {
    b.field("serviceBrakeShare", &TrailerBrake::serviceBrakeShare);
    b.field("parkingBrakeTorque", &TrailerBrake::parkingBrakeTorque);
    b.check([](const TrailerBrake& t) { return t.fault(); });
}

std::string TrailerBrake::fault() const {
    if (!(serviceBrakeShare >= 0.0f) || !std::isfinite(serviceBrakeShare))
        return fmt::format("serviceBrakeShare: {} is not a number of 0 or more", serviceBrakeShare);
    if (!(parkingBrakeTorque >= 0.0f) || !std::isfinite(parkingBrakeTorque))
        return fmt::format("parkingBrakeTorque: {} is not a number of 0 or more", parkingBrakeTorque);
    return {};
}

engine::Rigidbody* TrailerBrake::towingBody() const {
    const engine::HingeJoint* hinge = getComponent<engine::HingeJoint>();
    if (!hinge || !hinge->enabled()) return nullptr;
    return hinge->connectedBody().get();
}

float TrailerBrake::brakeTorqueNow() const {
    const engine::Rigidbody* towing = towingBody();
    if (!towing) return parkingBrakeTorque;
    float strongest = 0.0f;
    for (const WheelController* wheel : wheelsOf(*towing)) strongest = std::max(strongest, wheel->brakeTorque());
    return serviceBrakeShare * strongest;
}

void TrailerBrake::fixedUpdate() {
    const engine::Rigidbody* own = getComponent<engine::Rigidbody>();
    if (!own) return;
    const float torque = brakeTorqueNow();
    // Setting the same torque again changes nothing, so a parked trailer can sleep.
    for (WheelController* wheel : wheelsOf(*own)) wheel->brakeTorque(torque);
}

} // namespace wheels
