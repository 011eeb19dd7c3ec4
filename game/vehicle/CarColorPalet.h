#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Color32.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Material;
}

namespace game {

// The vehicle's body colour, picked from a fixed palette. The choice is stored per vehicle
// model under "<root object name>_Color" and applied to the shared body material, so every
// copy of the model shows it at once.
class CarColorPalet : public engine::Component {
public:
    engine::Ref<engine::Material> carBody;
    std::vector<engine::Color32> ColorPalet;
    int32_t defaultColorIndex = 0;

    static void describe(engine::TypeBuilder<CarColorPalet>& b);

    void onEnable() override;
    // Reads the stored palette index (default defaultColorIndex) and applies that colour; a
    // stored index outside the palette shows the default colour instead.
    void ExternalRefreshColor();
    // A garage paint button: stores index, then applies that colour. An index outside the
    // palette is logged and changes nothing.
    void GUICarColorButton__ChangeCarColor(int32_t index);

private:
    std::string colorKey() const;
    bool inPalette(int32_t index) const;
    // Sets the body material's "_Color" to the palette entry (index must be in the palette);
    // without a material it logs that once and does nothing.
    void apply(int32_t index);
};

} // namespace game
