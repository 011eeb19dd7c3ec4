/*
 * Turns anchors, pivot, offset and size into a pixel rectangle inside a given parent, and asks
 * UiLayout for the element's place on the screen.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiLayout.h"

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine::ui {

void RectTransform::describe(TypeBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// With a parent of 800x600 at 0,0, scale 2, centred anchors and pivot, sizeDelta 100,50 and
// anchoredPosition 10,0, the size is 200x100, the pivot lands at 420,300 and the corner at
// 320,250.
Rect RectTransform::rectIn(const Rect& parent, float scale) const {
    const glm::vec2 lowAnchor = parent.min() + anchorMin * parent.size();
    const glm::vec2 highAnchor = parent.min() + anchorMax * parent.size();
    const glm::vec2 size = glm::max(highAnchor - lowAnchor + sizeDelta * scale, glm::vec2(0.0f));
    const glm::vec2 pivotAt = glm::mix(lowAnchor, highAnchor, pivot) + anchoredPosition * scale;
    const glm::vec2 corner = pivotAt - pivot * size;
    return Rect{corner.x, corner.y, size.x, size.y};
}

Rect RectTransform::screenRect() const { return UiLayout::screenRect(sceneObject()); }

} // namespace engine::ui
