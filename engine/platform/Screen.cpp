/*
 * Holds one size for the whole process, clamping each side separately: 0 x 720 becomes 1 x 720.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {

void Screen::setSize(int32_t width, int32_t height) {
    width_ = std::max(width, int32_t{1});
    height_ = std::max(height, int32_t{1});
}

} // namespace engine
