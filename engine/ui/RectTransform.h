#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>

namespace engine::ui {

// Where a UI element sits within its parent's rectangle. The anchors are shares of the
// parent's rectangle (0,0 its bottom left, 1,1 its top right): with both anchors at one point
// the element keeps sizeDelta as its size; with anchors apart it stretches with the parent
// and sizeDelta is added to the span between them. anchoredPosition places the pivot (a share
// of the element's own size) from the point between the anchors that the pivot names.
// sizeDelta and anchoredPosition are canvas units. Elements inside a GridLayoutGroup are
// placed by the grid instead. The object's 3D transform plays no part in UI layout.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    static void describe(TypeBuilder<RectTransform>& b);

    // The element's rectangle inside parent (pixels), with scale pixels per canvas unit.
    // A size that comes out negative reads as 0.
    Rect rectIn(const Rect& parent, float scale) const;
    // The element's rectangle on the screen now (UiLayout::screenRect).
    Rect screenRect() const;
};

} // namespace engine::ui
