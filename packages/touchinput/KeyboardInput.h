#pragma once

#include "packages/touchinput/HeldInput.h"
#include "packages/touchinput/Key.h"

#include <cstdint>
#include <set>

namespace packages::touchinput {

// The keyboard as an input source: the arrows and W A S D push the axes (left/right steer,
// up/down throttle and reverse), and every held key reads as held by its code, so the space
// bar is the brake key 32. A platform back end calls setKeyHeld as keys go down and up.
class KeyboardInput {
public:
    void setKeyHeld(Key key, bool held);
    void releaseAll() { keys_.clear(); }
    // The keys held now, with the axis pushes they make (opposite keys cancel out).
    HeldInput held() const;

private:
    std::set<int32_t> keys_;
};

} // namespace packages::touchinput
