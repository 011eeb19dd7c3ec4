/*
 * Walks the live scenes' object trees to work out which graphics draw, in what order and in what
 * colour. Canvases are found and sorted first, then each one's tree is walked parent before child,
 * and the items add rectangles and tints to that same list. Nothing is cached: each call walks the
 * trees again.
 */
#include "engine/ui/UiDrawOrder.h"

#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <unordered_map>

namespace engine::ui {
namespace {

// Testing the object's own flag is enough, because the walks come down from the scene roots and
// stop at the first object that fails.
bool takesPart(const SceneObject& object) { return object.activeSelf() && !object.pendingDestroy(); }

void collectCanvases(const SceneObject& object, std::vector<Canvas*>& out) {
    if (!takesPart(object)) return;
    if (Canvas* canvas = object.getComponent<Canvas>()) {
        if (canvas->enabled()) out.push_back(canvas);
        // The search ends at the first canvas on a path. One nested below is not listed, as its
        // graphics are already reached through the outer tree and would otherwise appear twice.
        return;
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) collectCanvases(*object.child(i), out);
}

void collectGraphics(const SceneObject& object, std::vector<Graphic*>& out) {
    if (!takesPart(object)) return;
    for (Graphic* graphic : object.getComponents<Graphic>())
        if (graphic->enabled()) out.push_back(graphic);
    for (std::size_t i = 0; i < object.childCount(); ++i) collectGraphics(*object.child(i), out);
}

// The tint each enabled selectable element of the tree gives its graphic.
void collectTints(const SceneObject& object, std::unordered_map<const Graphic*, glm::vec4>& out) {
    if (!takesPart(object)) return;
    for (const Selectable* selectable : object.getComponents<Selectable>())
        if (selectable->enabled())
            if (const Graphic* tinted = selectable->tintedGraphic()) out[tinted] = selectable->tint();
    for (std::size_t i = 0; i < object.childCount(); ++i) collectTints(*object.child(i), out);
}

} // namespace

std::vector<Canvas*> UiDrawOrder::canvases(Engine& engine) {
    std::vector<Canvas*> found;
    for (const Scene* scene : engine.scenes().loadedScenes()) {
        if (!scene->live()) continue;
        for (const SceneObject* root : scene->roots()) collectCanvases(*root, found);
    }
    // Stability keeps scene order among equals: A, B, C with orders 1, 0, 1 become B, A, C.
    std::stable_sort(found.begin(), found.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return found;
}

std::vector<Graphic*> UiDrawOrder::graphics(Engine& engine) {
    std::vector<Graphic*> found;
    for (const Canvas* canvas : canvases(engine)) collectGraphics(canvas->sceneObject(), found);
    return found;
}

std::vector<UiDrawOrder::Item> UiDrawOrder::items(Engine& engine) {
    std::unordered_map<const Graphic*, glm::vec4> tints;
    // Tints from all canvases are gathered before any item is built, since a selectable may come
    // later in the walk than the graphic it tints. If two tint the same graphic, the later one
    // wins.
    for (const Canvas* canvas : canvases(engine)) collectTints(canvas->sceneObject(), tints);
    std::vector<Item> drawn;
    for (Graphic* graphic : graphics(engine)) {
        const auto tint = tints.find(graphic);
        // An untinted graphic is multiplied by 1. With colour, tint and canvas alpha each at alpha
        // 0.5, the item's alpha is 0.125.
        glm::vec4 color = graphic->color * (tint == tints.end() ? glm::vec4(1.0f) : tint->second);
        color.a *= graphic->canvasAlpha();
        drawn.push_back(Item{graphic, graphic->screenRect(), color});
    }
    return drawn;
}

} // namespace engine::ui
