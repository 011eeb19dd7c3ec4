#pragma once

namespace packages::touchinput {

// One input axis as the game reads it. It does not jump to where the controls push it but
// travels there at kUnitsPerSecond, both when pushed and when let go, so a tap on a steering
// button gives a small correction and holding it gives full lock in a third of a second.
// Pushing the other way snaps to 0 first, so changing direction never drags through the
// old side. Values stay within -1..1.
class VirtualAxis {
public:
    // How far the value travels per second of real time towards its target.
    static constexpr float kUnitsPerSecond = 3.0f;

    float value() const { return value_; }
    // Moves towards target (clamped to -1..1) for the given seconds of real time.
    void advance(float target, float seconds);
    // Back to rest at once.
    void reset() { value_ = 0.0f; }

private:
    float value_ = 0.0f;
};

} // namespace packages::touchinput
