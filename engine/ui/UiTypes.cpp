/*
 * Fills a type registry with the UI components, pairing each class with a name string.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

// The name strings stand apart from the class names, so renaming a class in C++ leaves its
// registered name as it was.
void registerUiTypes(TypeRegistry& types) {
    types.add<Canvas>("Canvas");
    types.add<RectTransform>("RectTransform");
    types.add<Image>("Image");
    types.add<Text>("Text");
    types.add<Button>("Button");
    types.add<Toggle>("Toggle");
    types.add<Slider>("Slider");
    types.add<GridLayoutGroup>("GridLayoutGroup");
    types.add<EventSystem>("EventSystem");
}

} // namespace engine::ui
