#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine::ui {

// The root of a UI tree. A canvas with no canvas above it covers the whole screen and scales
// its tree with the screen size: sizes and positions below it are in canvas units, laid out
// for referenceResolution and scaled to the screen (engine/platform/Screen.h). A canvas
// under another canvas is an ordinary element of that tree.
class Canvas : public Component {
public:
    // The screen size, in canvas units, the layout was made for.
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the screen's width, 1 with its height, in between a blend of the two.
    float matchWidthOrHeight = 0.0f;
    // Canvases with a higher order draw on top; equal ones in scene order, later on top.
    int32_t sortingOrder = 0;

    static void describe(TypeBuilder<Canvas>& b);

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The whole screen.
    static Rect screenRect();
};

} // namespace engine::ui
