/*
 * Runs onClick for a pointer click, provided the button is interactable at that moment, and
 * describes its fields after the shared selectable ones.
 */
#include "engine/ui/Button.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/ui/SharedFields.h"
#include "engine/ui/UiEventCodec.h"

namespace engine::ui {

void Button::describe(TypeBuilder<Button>& b) {
    describeSelectableFields(b);
    b.field("onClick", &Button::onClick);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (isInteractable()) onClick.invoke(*this, "onClick");
}

} // namespace engine::ui
