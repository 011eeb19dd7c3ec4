/*
 * Keeps the tuning sliders, paint swatches and name text in step with the vehicle the inventory
 * has on show, and sends the player's changes back to that vehicle. Each frame update compares the
 * shown vehicle with lastShown_ and refreshes the controls when it differs. The setters, save,
 * reset and paint look the vehicle up anew on each call, so a change goes to the one on show at
 * that moment.
 */
#include "game/frontend/GarageControls.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/InventoryController.h"
#include "game/vehicle/CarColorPalet.h"
#include "game/vehicle/MechanicTuning.h"

#include <cstddef>

namespace game {

// lastShown_ is not registered: it is a change marker that update sets for itself.
void GarageControls::describe(engine::TypeBuilder<GarageControls>& b) {
    b.field("inventory", &GarageControls::inventory)
        .field("wheelRadius", &GarageControls::wheelRadius)
        .field("springLength", &GarageControls::springLength)
        .field("springStrength", &GarageControls::springStrength)
        .field("wheelOfset", &GarageControls::wheelOfset)
        .field("paintSwatches", &GarageControls::paintSwatches)
        .field("vehicleNames", &GarageControls::vehicleNames)
        .field("nameText", &GarageControls::nameText)
        .operation("SetWheelRadius", &GarageControls::SetWheelRadius)
        .operation("SetSpringLength", &GarageControls::SetSpringLength)
        .operation("SetSpringStrength", &GarageControls::SetSpringStrength)
        .operation("SetWheelOffset", &GarageControls::SetWheelOffset)
        .operation("SaveTuning", &GarageControls::SaveTuning)
        .operation("ResetTuning", &GarageControls::ResetTuning)
        .operation("Paint", &GarageControls::Paint);
}

engine::SceneObject* GarageControls::shownVehicle() {
    InventoryController* garage = engine::ComponentFaults::reach(*this, inventory, "inventory");
    return garage ? garage->shownItem() : nullptr;
}

// A missing vehicle and a vehicle without the component both end in null here, so callers need a
// single check.
MechanicTuning* GarageControls::tuning() {
    engine::SceneObject* vehicle = shownVehicle();
    MechanicTuning* found = vehicle ? vehicle->getComponent<MechanicTuning>() : nullptr;
    if (!found) engine::ComponentFaults::warnOnce(*this, "MechanicTuning", "the vehicle on show has no tuning");
    return found;
}

CarColorPalet* GarageControls::paint() {
    engine::SceneObject* vehicle = shownVehicle();
    CarColorPalet* found = vehicle ? vehicle->getComponent<CarColorPalet>() : nullptr;
    if (!found) engine::ComponentFaults::warnOnce(*this, "CarColorPalet", "the vehicle on show has no paint");
    return found;
}

// lastShown_ is stored before the null check, so after a spell with nothing on show the same
// vehicle counts as new and its controls are filled again.
void GarageControls::update() {
    engine::SceneObject* shown = shownVehicle();
    if (shown == lastShown_.get()) return;
    lastShown_ = shown;
    if (!shown) return;
    showTuning();
    showPalette();
    showName();
}

void GarageControls::showName() {
    // The name is optional: a garage without a name text shows none.
    engine::ui::Text* text = nameText.get();
    if (!text) return;
    // inventory is used without a check because update gets here after shownVehicle returned a
    // vehicle, which needs a reachable inventory. With three names, index 2 shows the last one and
    // index 3 clears the text.
    const int32_t shown = inventory->tempSelectedItem;
    text->text = shown >= 0 && static_cast<std::size_t>(shown) < vehicleNames.size()
                     ? vehicleNames[static_cast<std::size_t>(shown)]
                     : std::string();
}

void GarageControls::showTuning() {
    const MechanicTuning* values = tuning();
    if (!values) return;
    struct Shown {
        const engine::Ref<engine::ui::Slider>& slider;
        const char* field;
        float value;
    };
    // Pairs each slider with its field name for the fault report and with the vehicle's current
    // value. The rows refer to the members directly, so the table must not outlive this call.
    const Shown sliders[] = {{wheelRadius, "wheelRadius", values->wheelRadius},
                             {springLength, "springLength", values->springLength},
                             {springStrength, "springStrength", values->springStrength},
                             {wheelOfset, "wheelOfset", values->wheelOfset}};
    // Without notifying, so showing a vehicle never writes into it.
    for (const Shown& shown : sliders)
        if (engine::ui::Slider* control = engine::ComponentFaults::reach(*this, shown.slider, shown.field))
            control->SetValueWithoutNotify(shown.value);
}

void GarageControls::showPalette() {
    const CarColorPalet* palette = paint();
    if (!palette) return;
    // With six swatches and a palette of four, swatches 0 to 3 are switched on and coloured while
    // 4 and 5 are hidden. Switching on matters too, as an earlier vehicle's shorter palette may
    // have hidden a swatch.
    for (std::size_t k = 0; k < paintSwatches.size(); ++k) {
        engine::ui::Image* swatch = engine::ComponentFaults::reach(*this, paintSwatches[k], {"paintSwatches", k});
        if (!swatch) continue;
        const bool inPalette = k < palette->ColorPalet.size();
        swatch->sceneObject().setActive(inPalette);
        if (inPalette) swatch->color = palette->ColorPalet[k].toColor();
    }
}

// The member pointer picks which tuning value to write, so the four setters share one lookup and
// one null check.
void GarageControls::setTuned(float MechanicTuning::*value, float to) {
    if (MechanicTuning* values = tuning()) values->*value = to;
}

void GarageControls::SetWheelRadius(float value) { setTuned(&MechanicTuning::wheelRadius, value); }
void GarageControls::SetSpringLength(float value) { setTuned(&MechanicTuning::springLength, value); }
void GarageControls::SetSpringStrength(float value) { setTuned(&MechanicTuning::springStrength, value); }
void GarageControls::SetWheelOffset(float value) { setTuned(&MechanicTuning::wheelOfset, value); }

void GarageControls::SaveTuning() {
    if (MechanicTuning* values = tuning()) values->SaveSetting();
}

// The sliders must be refreshed by hand, since update reacts to a change of vehicle and not to new
// values on the same one.
void GarageControls::ResetTuning() {
    MechanicTuning* values = tuning();
    if (!values) return;
    values->SetDefaults();
    showTuning();
}

// Hands the index on unchanged; without a paint component the press does nothing.
void GarageControls::Paint(int32_t index) {
    if (CarColorPalet* palette = paint()) palette->GUICarColorButton__ChangeCarColor(index);
}

} // namespace game
