#pragma once

#include <cstdint>

namespace engine {

// The screen the game draws on: its size in pixels. Headless runs keep the default
// 1280 x 720; the window back end sets the window's drawable size whenever it changes.
// The UI lays itself out from it (engine/ui/Canvas.h).
class Screen {
public:
    static constexpr int32_t kDefaultWidth = 1280;
    static constexpr int32_t kDefaultHeight = 720;

    static int32_t width() { return width_; }
    static int32_t height() { return height_; }
    // Sizes below one pixel count as one, so a minimised window still lays out.
    static void setSize(int32_t width, int32_t height);

private:
    static inline int32_t width_ = kDefaultWidth;
    static inline int32_t height_ = kDefaultHeight;
};

} // namespace engine
