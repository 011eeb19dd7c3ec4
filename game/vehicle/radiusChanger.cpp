/*
 * Feeds the component's settings through its formulas to WheelTuning. awake applies radius, spring
 * length and offset at once and records all four settings in the temp fields. After that, update
 * applies a setting when it differs from its temp copy, which WheelTuning then brings up to date
 * through a reference.
 */
#include "game/vehicle/radiusChanger.h"

#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/WheelTuning.h"
#include "packages/wheels/WheelController.h"

namespace game {

void radiusChanger::describe(engine::TypeBuilder<radiusChanger>& b) {
    b.field("Wc", &radiusChanger::Wc)
        .field("wheelRadius", &radiusChanger::wheelRadius)
        .field("minRadius", &radiusChanger::minRadius)
        .field("maxRadius", &radiusChanger::maxRadius)
        .field("springLength", &radiusChanger::springLength)
        .field("minSpringLength", &radiusChanger::minSpringLength)
        .field("springStrength", &radiusChanger::springStrength)
        .field("minSpringStrength", &radiusChanger::minSpringStrength)
        .field("maxSpringStrength", &radiusChanger::maxSpringStrength)
        .field("wheelOfset", &radiusChanger::wheelOfset)
        .field("maxOffset", &radiusChanger::maxOffset)
        .runtime("tempRadius", &radiusChanger::tempRadius)
        .runtime("tempSpringLength", &radiusChanger::tempSpringLength)
        .runtime("tempSpringStrength", &radiusChanger::tempSpringStrength)
        .runtime("tempWheelOffse", &radiusChanger::tempWheelOffse)
        .property<float>("CurrentRadius", &radiusChanger::CurrentRadius);
}

void radiusChanger::awake() {
    // With the temp copies taken here, the first update finds nothing changed unless a setting has
    // moved since.
    tempRadius = wheelRadius;
    tempSpringLength = springLength;
    tempSpringStrength = springStrength;
    tempWheelOffse = wheelOfset;
    // The spring's maximum force stays as the wheel has it until springStrength changes.
    WheelTuning::applyRadius(*this, Wc, CurrentRadius(), false);
    WheelTuning::applySpringLength(*this, Wc, springLengthValue());
    WheelTuning::applyOffset(*this, Wc, offsetValue());
}

void radiusChanger::update() {
    // Each group holds the setting, its last applied copy and the physical value worked out now. A
    // radius change here also re-initialises the wheels, which awake does not do.
    WheelTuning::applyChanges(*this, Wc, {wheelRadius, tempRadius, CurrentRadius()},
                              {springLength, tempSpringLength, springLengthValue()},
                              {springStrength, tempSpringStrength, springForceValue()},
                              {wheelOfset, tempWheelOffse, offsetValue()});
}

} // namespace game
