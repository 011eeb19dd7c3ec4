#pragma once

#include "engine/ui/Rect.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Engine;
}

namespace engine::ui {

class Canvas;
class Graphic;

// What the UI draws, in the order it draws it: what the renderer walks each frame and what
// pointer input hits, last drawn first.
class UiDrawOrder {
public:
    // One graphic as the renderer draws it: where, and in what colour (its own colour times
    // the tint of the selectable element that tints it, alpha times its canvas alpha).
    struct Item {
        Graphic* graphic;
        Rect rect;
        glm::vec4 color;
    };

    // The root canvases that draw, bottom first: enabled, on active objects of the live loaded
    // scenes, by sortingOrder, equal orders in scene order (scenes as loaded, objects as
    // authored). A disabled root canvas hides its whole tree.
    static std::vector<Canvas*> canvases(Engine& engine);
    // Every graphic that draws, back to front: canvas by canvas, and within a canvas parents
    // before children and siblings in order. Only enabled graphics on active objects that are
    // not being removed.
    static std::vector<Graphic*> graphics(Engine& engine);
    // The same graphics, with their rectangles and colours worked out.
    static std::vector<Item> items(Engine& engine);
};

} // namespace engine::ui
