#pragma once

#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Graphic;
class Selectable;

// Pointer input for the UI, in screen pixels (origin bottom left, y up): the window back end
// calls it for the mouse's left button or the first finger. A press goes to the top-most
// raycast-target graphic under the pointer (UiDrawOrder): the nearest selectable element on
// or above it is pressed and selected (when interactable; a press anywhere else gives up the
// selection), and a release over the same element clicks it: every click handler on that
// object hears OnPointerClick. A button that is not interactable ignores its click.
class UiInput {
public:
    static void pointerDown(float x, float y);
    // Drags the pressed element (a slider follows the pointer).
    static void pointerMove(float x, float y);
    static void pointerUp(float x, float y);

    // The pressed element lets go without a click (the platform took the pointer away).
    static void pointerCancel();
    // Whether a press at the point would reach an element: a selectable or a click handler on
    // or above the top-most raycast-target graphic there.
    static bool handlesPointerAt(glm::vec2 point);

    // The top-most raycast-target graphic at the point, or null.
    static Graphic* raycast(glm::vec2 point);
    // Clicks object as a press and release on it would, without looking at what covers it
    // (the scenario verb): selects its selectable when interactable, then tells its click
    // handlers, with the pointer at the centre of its rectangle.
    static void click(SceneObject& object);

private:
    static inline Ref<SceneObject> pressedObject_;
    static inline Ref<Selectable> pressedSelectable_;
};

} // namespace engine::ui
