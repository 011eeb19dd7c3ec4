#pragma once

#include "engine/ui/Rect.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;

// Works out where UI elements are on the screen, on demand, from the current screen size and
// the tree as it is now: a root canvas covers the screen; below it each object takes its
// rectangle from its RectTransform within its parent's rectangle, or from its parent's grid
// cell when the parent lays its children out, or the parent's whole rectangle when it has no
// RectTransform. Nothing is cached, so a change shows in the next question.
class UiLayout {
public:
    // The object's rectangle in screen pixels (origin bottom left, y up).
    static Rect screenRect(const SceneObject& object);
    // Screen pixels per canvas unit for the object: its root canvas's scale, 1 outside a canvas.
    static float scaleFactor(const SceneObject& object);
    // The canvas on object or above it that has no canvas above it, or null.
    static Canvas* rootCanvas(const SceneObject& object);

private:
    static Rect rectWithScale(const SceneObject& object, float scale);
};

} // namespace engine::ui
