#pragma once

#include "packages/touchinput/HeldInput.h"

#include <cstdint>

namespace packages::touchinput {

// Axis values and keys held directly rather than through keys or buttons: scenario steps
// now, an analogue stick later. Values outside -1..1 are clamped; values that are not
// finite are refused with a log line and change nothing.
class DirectInput {
public:
    void holdAxis(Axis axis, float value);
    void holdKey(int32_t code, bool held);
    void releaseAll() { held_ = HeldInput{}; }
    const HeldInput& held() const { return held_; }

private:
    HeldInput held_;
};

} // namespace packages::touchinput
