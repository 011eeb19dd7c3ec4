#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

// Registers the UI toolkit's components under the names scene files use: Canvas,
// RectTransform, Image, Text, Button, Toggle, Slider, GridLayoutGroup, EventSystem.
void registerUiTypes(TypeRegistry& types);

} // namespace engine::ui
