#pragma once

#include <glm/vec2.hpp>

namespace packages::ads {

// A banner's size in dp, which are window pixels here. A width of -1 spans the screen; a
// height of 0 is chosen by the screen (an adaptive banner).
struct AdSize {
    static constexpr int kFullWidth = -1;
    static constexpr int kAdaptiveHeight = 0;

    int width = 0;
    int height = 0;

    // 300 x 250.
    static AdSize mediumRectangle();
    // The screen's full width, and an eighth of its height kept within 50..90.
    static AdSize anchoredAdaptiveBannerFullWidth();

    // The size in pixels on a screen of this size.
    glm::ivec2 on(glm::ivec2 screen) const;
};

} // namespace packages::ads
