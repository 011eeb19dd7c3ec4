#pragma once

#include <cstdint>

namespace engine {

// Keyboard keys by the engine's own codes, whatever the platform calls them. Letters (lower
// case), digits, the space bar and the other printable keys carry their character codes; the
// arrows and function keys carry the classic desktop codes. The touch-input package's key codes
// are the same numbers, so key 32 is the space bar everywhere.
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    A = 'a',
    D = 'd',
    E = 'e',
    Q = 'q',
    S = 's',
    W = 'w',
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    F2 = 283,
    F3 = 284,
    F12 = 293,
};

constexpr int32_t codeOf(KeyCode key) { return static_cast<int32_t>(key); }

} // namespace engine
