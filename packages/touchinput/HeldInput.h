#pragma once

#include "packages/touchinput/Axis.h"

#include <array>
#include <cstdint>
#include <set>

namespace packages::touchinput {

// What one input source holds down at a moment: a push on each axis (-1..1) and the codes
// of the keys it holds. The sources' pushes add up (and are clamped); their keys combine.
struct HeldInput {
    std::array<float, kAxisCount> axes{};
    std::set<int32_t> keys;

    float push(Axis axis) const { return axes[indexOf(axis)]; }
    bool holds(int32_t code) const { return keys.contains(code); }
    // Adds the other source's pushes and keys to these.
    void add(const HeldInput& other) {
        for (std::size_t i = 0; i < kAxisCount; ++i) axes[i] += other.axes[i];
        keys.insert(other.keys.begin(), other.keys.end());
    }
};

} // namespace packages::touchinput
