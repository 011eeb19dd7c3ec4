#include "game/vehicle/CarColorPalet.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"

namespace game {
namespace {

constexpr const char* kColorProperty = "_Color";

} // namespace

void CarColorPalet::describe(engine::TypeBuilder<CarColorPalet>& b) {
    b.field("carBody", &CarColorPalet::carBody)
        .field("ColorPalet", &CarColorPalet::ColorPalet)
        .field("defaultColorIndex", &CarColorPalet::defaultColorIndex)
        .operation("ExternalRefreshColor", &CarColorPalet::ExternalRefreshColor)
        .operation("GUICarColorButton__ChangeCarColor", &CarColorPalet::GUICarColorButton__ChangeCarColor);
}

void CarColorPalet::onEnable() { ExternalRefreshColor(); }

std::string CarColorPalet::colorKey() const { return sceneObject().name() + kColorProperty; }

void CarColorPalet::ExternalRefreshColor() {
    const int32_t stored = engine::Engine::current().store().getInt(colorKey(), defaultColorIndex);
    if (inPalette(stored)) return apply(stored);
    // A stored index this model's palette does not have (another model of the same name,
    // a damaged store): show the default and keep what is stored.
    engine::Log::warning("CarColorPalet on {}: stored colour {} is not in its palette of {}; showing the default",
                         sceneObject().path(), stored, ColorPalet.size());
    if (inPalette(defaultColorIndex)) apply(defaultColorIndex);
}

void CarColorPalet::GUICarColorButton__ChangeCarColor(int32_t index) {
    if (!inPalette(index)) {
        engine::Log::error("CarColorPalet on {}: colour {} is not in its palette of {}", sceneObject().path(), index,
                           ColorPalet.size());
        return;
    }
    engine::Engine::current().store().setInt(colorKey(), index);
    apply(index);
}

bool CarColorPalet::inPalette(int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < ColorPalet.size();
}

void CarColorPalet::apply(int32_t index) {
    // Without its material the choice is still stored; the vehicle shows it once it has one.
    if (engine::Material* body = engine::ComponentFaults::reach(*this, carBody, "carBody"))
        body->setColor(kColorProperty, ColorPalet[static_cast<std::size_t>(index)].toColor());
}

} // namespace game
