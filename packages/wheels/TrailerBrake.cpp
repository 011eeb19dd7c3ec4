/*
 * Sets the brake torque on a trailer's wheels each physics step from the state of its hinge.
 * fixedUpdate() asks brakeTorqueNow() for one figure, taken from the towing body's wheels or the
 * parking brake, and gives it to the wheels of its own body. Both sides find their wheels by the
 * same walk down the object tree, filtered by body.
 */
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

// Calls f with every live wheel whose body is body, on object or below it. Walked every step
// on every trailer and its tractor: no list is built on the way.
template <class F>
void forEachWheel(const engine::SceneObject& object, const engine::Rigidbody& body, F&& f) {
    for (const auto& component : object.components())
        if (auto* wheel = dynamic_cast<WheelController*>(component.get());
            wheel && wheel->alive() && wheel->attachedRigidbody() == &body)
            f(*wheel);
    // Goes into children that have a body of their own too; the body test above drops their
    // wheels, so a trailer placed under its tractor does not count as part of it.
    for (std::size_t i = 0; i < object.childCount(); ++i) forEachWheel(*object.child(i), body, f);
}

} // namespace

std::vector<WheelController*> wheelsOf(const engine::Rigidbody& body) {
    std::vector<WheelController*> wheels;
    forEachWheel(body.sceneObject(), body, [&](WheelController& wheel) { wheels.push_back(&wheel); });
    return wheels;
}

void TrailerBrake::describe(engine::TypeBuilder<TrailerBrake>& b) {
    b.field("serviceBrakeShare", &TrailerBrake::serviceBrakeShare);
    b.field("parkingBrakeTorque", &TrailerBrake::parkingBrakeTorque);
    b.check([](const TrailerBrake& t) { return t.fault(); });
}

std::string TrailerBrake::fault() const {
    // Written this way round so that NaN fails as well, since it is not at least 0.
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
    // Starts at 0, so a towing body without wheels leaves the trailer unbraked. Wheels at 1000 and
    // 3000 N*m with a share of 0.5 give 1500.
    float strongest = 0.0f;
    forEachWheel(towing->sceneObject(), *towing,
                 [&](const WheelController& wheel) { strongest = std::max(strongest, wheel.brakeTorque()); });
    return serviceBrakeShare * strongest;
}

void TrailerBrake::fixedUpdate() {
    const engine::Rigidbody* own = getComponent<engine::Rigidbody>();
    if (!own) return;
    const float torque = brakeTorqueNow();
    // Setting the same torque again changes nothing, so a parked trailer can sleep.
    forEachWheel(own->sceneObject(), *own, [torque](WheelController& wheel) { wheel.brakeTorque(torque); });
}

} // namespace wheels
