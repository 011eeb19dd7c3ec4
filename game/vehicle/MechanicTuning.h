#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/vehicle/MechanicDefault.h"

#include <vector>

namespace wheels {
class WheelController;
}

namespace game {

// The garage tuning of a vehicle model: wheel radius, spring length and strength and wheel
// offset as normalised values, applied to every wheel as they change, stored per model
// (under MDefault.KEY + the value's name) on save and put back to the model's defaults on reset.
class MechanicTuning : public engine::Component {
public:
    MechanicDefault MDefault;
    std::vector<engine::Ref<wheels::WheelController>> Wc;
    float wheelRadius = 0.0f;
    float minRadius = 0.0f;
    float maxRadius = 0.0f;
    float springLength = 0.0f;
    float minSpringLength = 0.0f;
    float maxSpringLength = 0.0f;
    float springStrength = 0.0f;
    float minSpringStrength = 0.0f;
    float maxSpringStrength = 0.0f;
    float wheelOfset = 0.0f;
    float maxOffset = 0.0f;
    float tempRadius = 0.0f;
    float tempSpringLength = 0.0f;
    float tempSpringStrength = 0.0f;
    float tempWheelOffse = 0.0f;

    static void describe(engine::TypeBuilder<MechanicTuning>& b);

    void awake() override;
    void update() override;

    void SaveSetting();
    void SetDefaults();
    // The tyre radius in use.
    float CurrentRadius() const { return wheelRadius * maxRadius + minRadius; }

private:
    float springLengthValue() const { return minSpringLength + maxSpringLength * springLength; }
    float springForceValue() const { return minSpringStrength + maxSpringStrength * springStrength; }
    float offsetValue() const { return maxOffset * wheelOfset; }
    // Tells the trace what the store now holds for this model.
    void traceSave(bool reset) const;
};

} // namespace game
