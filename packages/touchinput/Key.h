#pragma once

#include <cstdint>

namespace packages::touchinput {

// Keyboard keys the controls listen to, by key code. Letters and the space bar carry their
// character codes, so the brake key is code 32; the arrows carry the classic desktop codes.
// A platform back end turns its own key codes into these.
enum class Key : int32_t {
    Space = 32,
    A = 'a',
    D = 'd',
    S = 's',
    W = 'w',
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
};

constexpr int32_t codeOf(Key key) { return static_cast<int32_t>(key); }

} // namespace packages::touchinput
