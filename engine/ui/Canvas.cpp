#include "engine/ui/Canvas.h"

#include "engine/platform/Screen.h"
#include "engine/scene/TypeBuilder.h"

#include <cmath>

namespace engine::ui {

void Canvas::describe(TypeBuilder<Canvas>& b) {
    b.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder)
        .check([](const Canvas& c) -> std::string {
            if (!(c.referenceResolution.x > 0.0f && c.referenceResolution.y > 0.0f))
                return fmt::format("referenceResolution must be above 0 on both axes, not [{}, {}]",
                                   c.referenceResolution.x, c.referenceResolution.y);
            if (c.matchWidthOrHeight < 0.0f || c.matchWidthOrHeight > 1.0f)
                return fmt::format("matchWidthOrHeight {} is outside 0-1", c.matchWidthOrHeight);
            return {};
        });
}

float Canvas::scaleFactor() const {
    // Code may set a resolution that scene data would refuse; the canvas then does not scale.
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f)) return 1.0f;
    // Blending in log space makes a screen twice as wide and half as high come out at 1.
    const float byWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    const float byHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * matchWidthOrHeight);
}

Rect Canvas::screenRect() {
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

} // namespace engine::ui
