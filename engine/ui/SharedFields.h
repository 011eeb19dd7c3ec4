#pragma once

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <glm/vec4.hpp>

namespace engine::ui {

// The scene fields every graphic has, for the describe() of each graphic class.
template <class T>
void describeGraphicFields(TypeBuilder<T>& b) {
    b.template field<glm::vec4>("color", &Graphic::color).template field<bool>("raycastTarget", &Graphic::raycastTarget);
}

// The scene fields and operations every selectable element has (buttons, sliders, toggles).
template <class T>
void describeSelectableFields(TypeBuilder<T>& b) {
    b.template field<bool>("interactable", &Selectable::interactable_)
        .template field<Ref<Graphic>>("targetGraphic", &Selectable::targetGraphic)
        .template field<glm::vec4>("normalColor", &Selectable::normalColor)
        .template field<glm::vec4>("pressedColor", &Selectable::pressedColor)
        .template field<glm::vec4>("selectedColor", &Selectable::selectedColor)
        .template field<glm::vec4>("disabledColor", &Selectable::disabledColor)
        .property("state", static_cast<SelectionState (T::*)() const>(&Selectable::state))
        .operation("Select", static_cast<void (T::*)()>(&Selectable::Select));
}

} // namespace engine::ui
