#pragma once

namespace engine {

// The first game controller as it stands now: the left stick (x right, y up, each -1..1, with
// the dead zone already taken out), the two triggers (0..1) and the south face button.
struct GamepadState {
    float leftStickX = 0.0f;
    float leftStickY = 0.0f;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
    bool southButton = false;

    friend bool operator==(const GamepadState&, const GamepadState&) = default;
};

} // namespace engine
