#pragma once

#include "engine/scene/Component.h"

namespace game {

// Rolls its camera with the device: while tilt is on, the roll follows the sideways tilt
// the accelerometer measures, smoothly and along the shorter arc. Tilt starts on unless the
// store's "SCREENTILT" says otherwise.
class gyroCamera : public engine::Component {
public:
    bool tilten = false;

    static constexpr float kRadiansToDegrees = 57.29578f;
    static constexpr float kFollowRate = 2.5f; // per second

    static void describe(engine::TypeBuilder<gyroCamera>& b);

    void start() override;
    void update() override;

    // The tilt switch. Switching off also puts the camera's local rotation back to zero.
    void OnOffTilt(bool status);

    // The roll (degrees) the camera aims for at an acceleration reading (device axes).
    static float targetRoll(float x, float y, float z);
    // The signed angle (degrees, -180..180) along the shorter arc from current to target.
    static float shortestArc(float current, float target);
};

} // namespace game
