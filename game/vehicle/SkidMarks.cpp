/*
 * Asks slides about each wheel on every update and extends or breaks that wheel's strip in the
 * TrailRenderer. The wheel's index in the CarController's list is also its strip number. Nothing
 * is kept here between frames.
 */
#include "game/vehicle/SkidMarks.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/CarController.h"
#include "packages/wheels/WheelController.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

void SkidMarks::describe(engine::TypeBuilder<SkidMarks>& b) {
    b.field("slipThreshold", &SkidMarks::slipThreshold)
        .field("sideSlipThreshold", &SkidMarks::sideSlipThreshold)
        .field("minSpeed", &SkidMarks::minSpeed);
    b.check([](const SkidMarks& s) -> std::string {
        // Written as "not above 0" so that NaN, which fails the comparison, is refused too.
        if (!(s.slipThreshold > 0.0f) || !(s.sideSlipThreshold > 0.0f)) return "slipThreshold and sideSlipThreshold must be above 0";
        return s.minSpeed < 0.0f ? "minSpeed cannot be negative" : "";
    });
}

void SkidMarks::update() {
    const CarController* car = getComponent<CarController>();
    engine::TrailRenderer* trail = getComponent<engine::TrailRenderer>();
    if (!car || !trail) {
        engine::ComponentFaults::warnOnce(*this, car ? "TrailRenderer" : "CarController", "no wheels or no trail; no skid marks");
        return;
    }
    for (std::size_t i = 0; i < car->wheels.size(); ++i) {
        const wheels::WheelController* wheel = car->wheels[i].wc.get();
        // A wheel that is gone also ends its strip, so a later slide does not carry on the old one
        // across the gap.
        if (wheel && slides(*wheel))
            trail->extend(i, wheel->contactPoint(), wheel->up());
        else
            trail->breakStrip(i);
    }
}

bool SkidMarks::slides(const wheels::WheelController& wheel) const {
    const engine::Rigidbody* body = wheel.attachedRigidbody();
    if (!wheel.isGrounded() || !body || glm::length(body->velocity()) < minSpeed) return false;
    // Signs are dropped: with the default 0.35, a forward slip of -0.5 marks just as 0.5 does. A
    // slip equal to its threshold does not.
    return std::fabs(wheel.forwardSlip()) > slipThreshold || std::fabs(wheel.sideSlip()) > sideSlipThreshold;
}

} // namespace game
