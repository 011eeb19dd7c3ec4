/*
 * Four normalised values are loaded from the store when the component is created, turned into
 * physical figures and handed to the wheels through WheelTuning. After that, update passes each
 * value on together with its temp copy, so edits to the fields reach the wheels without a separate
 * call. The store is written only by SaveSetting and SetDefaults, so an unsaved edit is gone once
 * the vehicle is created again.
 */
#include "game/vehicle/MechanicTuning.h"

#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"
#include "game/vehicle/WheelTuning.h"
#include "packages/wheels/WheelController.h"

namespace game {
namespace {

engine::KeyValueStore& store() { return engine::Engine::current().store(); }

} // namespace

void MechanicTuning::describe(engine::TypeBuilder<MechanicTuning>& b) {
    b.field("MDefault", &MechanicTuning::MDefault)
        .field("Wc", &MechanicTuning::Wc)
        .field("wheelRadius", &MechanicTuning::wheelRadius)
        .field("minRadius", &MechanicTuning::minRadius)
        .field("maxRadius", &MechanicTuning::maxRadius)
        .field("springLength", &MechanicTuning::springLength)
        .field("minSpringLength", &MechanicTuning::minSpringLength)
        .field("maxSpringLength", &MechanicTuning::maxSpringLength)
        .field("springStrength", &MechanicTuning::springStrength)
        .field("minSpringStrength", &MechanicTuning::minSpringStrength)
        .field("maxSpringStrength", &MechanicTuning::maxSpringStrength)
        .field("wheelOfset", &MechanicTuning::wheelOfset)
        .field("maxOffset", &MechanicTuning::maxOffset)
        .runtime("tempRadius", &MechanicTuning::tempRadius)
        .runtime("tempSpringLength", &MechanicTuning::tempSpringLength)
        .runtime("tempSpringStrength", &MechanicTuning::tempSpringStrength)
        .runtime("tempWheelOffse", &MechanicTuning::tempWheelOffse)
        .property<float>("CurrentRadius", &MechanicTuning::CurrentRadius)
        .operation("SaveSetting", &MechanicTuning::SaveSetting)
        .operation("SetDefaults", &MechanicTuning::SetDefaults);
}

// A key is KEY followed directly by the value's name, with no separator added: a KEY of "Truck_"
// reads "Truck_wheelRadius". A value that was never stored falls back to the model's default. The
// same four names appear in SaveSetting and SetDefaults and must stay identical there.
void MechanicTuning::awake() {
    const std::string& key = MDefault.KEY;
    wheelRadius = store().getFloat(key + "wheelRadius", MDefault.wheelRadius);
    springLength = store().getFloat(key + "springLength", MDefault.springLength);
    springStrength = store().getFloat(key + "springStrength", MDefault.springStrength);
    wheelOfset = store().getFloat(key + "wheelOfset", MDefault.wheelOfset);
    // The temp copies start out equal to the values, so that update does not begin with a
    // difference for what is applied just below.
    tempRadius = wheelRadius;
    tempSpringLength = springLength;
    tempSpringStrength = springStrength;
    tempWheelOffse = wheelOfset;
    // At creation the wheels take all four, without being restarted.
    WheelTuning::applyRadius(*this, Wc, CurrentRadius(), false);
    // The max fields are spans added to the minimum, not upper limits: a minimum of 0.2 and a
    // maximum of 0.3 turn 0.5 into 0.2 + 0.15 = 0.35. The offset has no minimum, so 0 means no
    // offset.
    WheelTuning::applySpringLength(*this, Wc, springLengthValue());
    WheelTuning::applySpringForce(*this, Wc, springForceValue());
    WheelTuning::applyOffset(*this, Wc, offsetValue());
}

void MechanicTuning::update() {
    // Each group holds the normalised value, its temp copy and the physical figure worked out from
    // the value.
    WheelTuning::applyChanges(*this, Wc, {wheelRadius, tempRadius, CurrentRadius()},
                              {springLength, tempSpringLength, springLengthValue()},
                              {springStrength, tempSpringStrength, springForceValue()},
                              {wheelOfset, tempWheelOffse, offsetValue()});
}

// Stores the normalised values, not the physical figures, so changing a minimum or maximum later
// also changes what a saved setting means.
void MechanicTuning::SaveSetting() {
    const std::string& key = MDefault.KEY;
    store().setFloat(key + "wheelRadius", wheelRadius);
    store().setFloat(key + "springLength", springLength);
    store().setFloat(key + "springStrength", springStrength);
    store().setFloat(key + "wheelOfset", wheelOfset);
    traceSave(false);
}

// Overwrites the stored values as well as the fields, so the reset outlasts this vehicle and the
// earlier saved tuning is lost.
void MechanicTuning::SetDefaults() {
    const std::string& key = MDefault.KEY;
    store().setFloat(key + "wheelRadius", MDefault.wheelRadius);
    store().setFloat(key + "springLength", MDefault.springLength);
    store().setFloat(key + "springStrength", MDefault.springStrength);
    store().setFloat(key + "wheelOfset", MDefault.wheelOfset);
    // The wheels are not touched here; they get the defaults through the next update.
    wheelRadius = MDefault.wheelRadius;
    springLength = MDefault.springLength;
    springStrength = MDefault.springStrength;
    wheelOfset = MDefault.wheelOfset;
    // Has to come after the assignments, because the trace reads the fields and would otherwise
    // record the old tuning.
    traceSave(true);
}

// The values come from the fields, not from the store, so call this only once the two agree; reset
// tells a return to defaults from an ordinary save.
void MechanicTuning::traceSave(bool reset) const {
    engine::Engine::current().trace().record("tuning_saved", {{"object", sceneObject().path()},
                                                              {"key", MDefault.KEY},
                                                              {"reset", reset},
                                                              {"wheelRadius", wheelRadius},
                                                              {"springLength", springLength},
                                                              {"springStrength", springStrength},
                                                              {"wheelOfset", wheelOfset}});
}

} // namespace game
