/*
 * Resolves a UI object's rectangle by climbing its parents to a root canvas or the top of the
 * tree, then narrowing the rectangle on the way back down. One scale is looked up first and handed
 * unchanged through the recursion.
 */
#include "engine/ui/UiLayout.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Rect UiLayout::screenRect(const SceneObject& object) { return rectWithScale(object, scaleFactor(object)); }

float UiLayout::scaleFactor(const SceneObject& object) {
    const Canvas* canvas = rootCanvas(object);
    return canvas ? canvas->scaleFactor() : 1.0f;
}

Canvas* UiLayout::rootCanvas(const SceneObject& object) {
    Canvas* found = nullptr;
    // The walk goes on to the top, so with nested canvases the outermost wins.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* canvas = o->getComponent<Canvas>()) found = canvas;
    return found;
}

Rect UiLayout::rectWithScale(const SceneObject& object, float scale) {
    const SceneObject* parent = object.parent();
    if (object.getComponent<Canvas>() && (!parent || !rootCanvas(*parent))) return Canvas::screenRect();
    const Rect parentRect = parent ? rectWithScale(*parent, scale) : Canvas::screenRect();
    // A disabled grid, or one with no cell for the object, leaves the choice to the RectTransform
    // below.
    if (const GridLayoutGroup* grid = parent ? parent->getComponent<GridLayoutGroup>() : nullptr; grid && grid->enabled())
        if (auto cell = grid->cellOf(object, parentRect, scale)) return *cell;
    if (const RectTransform* own = object.getComponent<RectTransform>()) return own->rectIn(parentRect, scale);
    return parentRect;
}

} // namespace engine::ui
