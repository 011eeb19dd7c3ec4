#pragma once

#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A button: a click on an active, interactable button runs onClick, its authored bindings in
// order and then the listeners attached in code. A click on a button that is not interactable
// does nothing (other click handlers on the object still hear it).
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    static void describe(TypeBuilder<Button>& b);

    void OnPointerClick(const PointerEventData& eventData) override;
};

} // namespace engine::ui
