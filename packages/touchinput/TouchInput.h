#pragma once

#include "packages/touchinput/Touch.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace packages::touchinput {

class TouchInputSystem;

// What the game asks of the touch controls, from anywhere: the axes "Horizontal" and
// "Vertical" (-1..1), whether a key is held (32: the brake), and this frame's touches.
// The answers come from the running engine's TouchInputSystem; without one (an engine
// that did not add it, or none running) the axes read 0, no key is held and no finger
// is down.
class TouchInput {
public:
    // Throws std::invalid_argument for an axis name other than "Horizontal" or "Vertical".
    static float GetAxis(std::string_view axisName);
    static bool GetKey(int32_t keyCode);
    static int32_t touchCount();
    // The touch at index in this frame's list; throws std::out_of_range outside 0..touchCount()-1.
    static Touch GetTouch(int32_t index);
    static const std::vector<Touch>& touches();

    // The running engine's input system, or null.
    static TouchInputSystem* system();
};

} // namespace packages::touchinput
