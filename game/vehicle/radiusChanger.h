/*
 * Holds the settings, their last applied copies and the formulas that turn settings into physical
 * values.
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <vector>

namespace wheels {
class WheelController;
}

namespace game {

// A lighter tuning component: the same live apply as MechanicTuning, but nothing stored,
// no defaults, and its own spring formulas.
class radiusChanger : public engine::Component {
public:
    std::vector<engine::Ref<wheels::WheelController>> Wc;
    // With these zero defaults the radius and spring length come out as 0, which WheelTuning
    // refuses, so the wheels keep their own.
    float wheelRadius = 0.0f;
    float minRadius = 0.0f;
    float maxRadius = 0.0f;
    float springLength = 0.0f;
    float minSpringLength = 0.0f;
    float springStrength = 0.0f;
    float minSpringStrength = 0.0f;
    float maxSpringStrength = 0.0f;
    float wheelOfset = 0.0f;
    float maxOffset = 0.0f;
    float tempRadius = 0.0f;
    float tempSpringLength = 0.0f;
    float tempSpringStrength = 0.0f;
    float tempWheelOffse = 0.0f;

    static void describe(engine::TypeBuilder<radiusChanger>& b);

    void awake() override;
    void update() override;

    // maxRadius is the span added on top of minRadius, not the upper limit: with 0.4 and 0.3, a
    // wheelRadius of 0.5 gives 0.5 and 1 gives 0.7.
    float CurrentRadius() const { return wheelRadius * maxRadius + minRadius; }

private:
    float springLengthValue() const { return minSpringLength + springLength; }
    // A springStrength of 0 already gives 1.25 times minSpringStrength; 0.75 gives twice it.
    float springForceValue() const { return (springStrength + 1.25f) * minSpringStrength; }
    float offsetValue() const { return maxOffset * wheelOfset; }
};

} // namespace game
