/*
 * Derives an element's look from two stored flags, interactable_ and pressed_, plus the event
 * system's current selection, which is asked for each time and not copied here. Pointer input and
 * the setters change those sources; state() ranks them and tint() maps the result to a colour.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {
namespace {

bool isSelected(const SceneObject& object) {
    const EventSystem* events = EventSystem::current();
    return events && events->currentSelectedGameObject().get() == &object;
}

} // namespace

void Selectable::interactable(bool value) {
    interactable_ = value;
    if (value) return;
    pressed_ = false;
    // Without the isSelected test, switching off one element would deselect another.
    if (EventSystem* events = EventSystem::current(); events && isSelected(sceneObject()))
        events->SetSelectedGameObject(nullptr);
}

bool Selectable::isInteractable() const { return interactable_ && isActiveAndEnabled(); }

void Selectable::Select() {
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(&sceneObject());
}

SelectionState Selectable::state() const {
    // Reads the flag alone, so an interactable element on an inactive object does not count as
    // Disabled.
    if (!interactable_) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (isSelected(sceneObject())) return SelectionState::Selected;
    return SelectionState::Normal;
}

glm::vec4 Selectable::tint() const {
    switch (state()) {
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Selected: return selectedColor;
    case SelectionState::Disabled: return disabledColor;
    case SelectionState::Normal: break;
    }
    return normalColor;
}

Graphic* Selectable::tintedGraphic() const {
    if (Graphic* target = targetGraphic.get()) return target;
    return getComponent<Graphic>();
}

// A press must not outlive the disabling, or the element would still look held when enabled again.
void Selectable::onDisable() { pressed_ = false; }

void Selectable::pointerDown(const PointerEventData&) {
    Select();
    pressed_ = true;
}

void Selectable::pointerUp(const PointerEventData&) { pressed_ = false; }

} // namespace engine::ui
