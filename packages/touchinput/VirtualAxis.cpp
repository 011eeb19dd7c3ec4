/*
 * Steps a held value towards a target at a fixed rate: from 0.5 towards -1 for 0.1 s it gives
 * -0.3.
 */
#include "packages/touchinput/VirtualAxis.h"

#include <algorithm>

namespace packages::touchinput {

void VirtualAxis::advance(float target, float seconds) {
    target = std::clamp(target, -1.0f, 1.0f);
    if (value_ * target < 0.0f) value_ = 0.0f;
    const float reach = kUnitsPerSecond * std::max(seconds, 0.0f);
    value_ = target > value_ ? std::min(value_ + reach, target) : std::max(value_ - reach, target);
}

} // namespace packages::touchinput
