/*
 * Limits a graphic's extra alpha and gets its screen rectangle from UiLayout.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Graphic::canvasAlpha(float alpha) {
    // clamp would let NaN through, so non-finite values leave the old alpha.
    if (std::isfinite(alpha)) canvasAlpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

Rect Graphic::screenRect() const { return UiLayout::screenRect(sceneObject()); }

} // namespace engine::ui
