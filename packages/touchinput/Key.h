#pragma once

#include "engine/input/KeyCode.h"

#include <cstdint>

namespace packages::touchinput {

// Keyboard keys the controls listen to: the engine's own key codes, so the brake key is
// code 32 (the space bar) on every platform.
using Key = engine::KeyCode;
using engine::codeOf;

} // namespace packages::touchinput
