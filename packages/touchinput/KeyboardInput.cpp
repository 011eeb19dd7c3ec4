/*
 * Remembers which key codes are down and derives axis pushes from them only when asked. setKeyHeld
 * edits the set, while held() copies it and matches it against a fixed table of key, axis and
 * direction.
 */
#include "packages/touchinput/KeyboardInput.h"

#include <array>

namespace packages::touchinput {
namespace {

struct AxisKey {
    Key key;
    Axis axis;
    float direction;
};

constexpr std::array<AxisKey, 8> kAxisKeys{{
    {Key::LeftArrow, Axis::Horizontal, -1.0f},
    {Key::A, Axis::Horizontal, -1.0f},
    {Key::RightArrow, Axis::Horizontal, 1.0f},
    {Key::D, Axis::Horizontal, 1.0f},
    {Key::UpArrow, Axis::Vertical, 1.0f},
    {Key::W, Axis::Vertical, 1.0f},
    {Key::DownArrow, Axis::Vertical, -1.0f},
    {Key::S, Axis::Vertical, -1.0f},
}};

} // namespace

// The set keeps one entry per code, so a repeated down report changes nothing and a single up
// report releases the key.
void KeyboardInput::setKeyHeld(Key key, bool held) {
    if (held) keys_.insert(codeOf(key));
    else keys_.erase(codeOf(key));
}

HeldInput KeyboardInput::held() const {
    HeldInput input;
    input.keys = keys_;
    // Two keys for the same direction (left arrow and A) push no harder than one.
    std::array<bool, kAxisCount> positive{};
    std::array<bool, kAxisCount> negative{};
    for (const AxisKey& k : kAxisKeys) {
        if (!keys_.contains(codeOf(k.key))) continue;
        (k.direction > 0.0f ? positive : negative)[indexOf(k.axis)] = true;
    }
    // Left arrow and A give 0 - 1 = -1; adding D gives 1 - 1 = 0.
    for (std::size_t i = 0; i < kAxisCount; ++i)
        input.axes[i] = (positive[i] ? 1.0f : 0.0f) - (negative[i] ? 1.0f : 0.0f);
    return input;
}

} // namespace packages::touchinput
