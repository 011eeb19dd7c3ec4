/*
 * Keeps the last value set for each axis and key until it is changed or released.
 */
#include "packages/touchinput/DirectInput.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace packages::touchinput {

void DirectInput::holdAxis(Axis axis, float value) {
    // std::clamp would let a NaN through, and it would spoil the summed pushes.
    if (!std::isfinite(value)) {
        engine::Log::warning("touch input: refused a held {} value of {}", engine::enumName(axis), value);
        return;
    }
    held_.axes[indexOf(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void DirectInput::holdKey(int32_t code, bool held) {
    if (held) held_.keys.insert(code);
    else held_.keys.erase(code);
}

} // namespace packages::touchinput
