#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class Slider;
class Text;
} // namespace engine::ui

namespace game {

class CarColorPalet;
class InventoryController;
class MechanicTuning;

// The garage's paint and tuning controls, working on whichever vehicle the garage shows: the
// four sliders move that vehicle's normalised tuning values, save and reset store them, the
// paint buttons repaint it. When another vehicle comes on show the sliders take its values and
// the swatches its palette (a swatch past the palette is hidden) and the name text its entry of
// vehicleNames (in the garage's vehicle order; empty past the list).
class GarageControls : public engine::Component {
public:
    engine::Ref<InventoryController> inventory;
    engine::Ref<engine::ui::Slider> wheelRadius;
    engine::Ref<engine::ui::Slider> springLength;
    engine::Ref<engine::ui::Slider> springStrength;
    engine::Ref<engine::ui::Slider> wheelOfset;
    std::vector<engine::Ref<engine::ui::Image>> paintSwatches;
    std::vector<std::string> vehicleNames;
    engine::Ref<engine::ui::Text> nameText;

    static void describe(engine::TypeBuilder<GarageControls>& b);

    void update() override;

    void SetWheelRadius(float value);
    void SetSpringLength(float value);
    void SetSpringStrength(float value);
    void SetWheelOffset(float value);
    void SaveTuning();
    void ResetTuning();
    void Paint(int32_t index);

private:
    engine::SceneObject* shownVehicle();
    // The shown vehicle's component; null, logged once, when it has none.
    MechanicTuning* tuning();
    CarColorPalet* paint();
    void setTuned(float MechanicTuning::*value, float to);
    void showTuning();
    void showPalette();
    void showName();

    engine::Ref<engine::SceneObject> lastShown_;
};

} // namespace game
