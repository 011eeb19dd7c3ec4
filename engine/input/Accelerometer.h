#pragma once

#include "engine/input/InputListener.h"
#include "engine/loop/System.h"

#include <glm/vec3.hpp>

#include <optional>

namespace engine {

// The device's acceleration in g, in the device's axes (x right, y up along the screen, z out
// of the screen). A phone held upright in landscape in front of the player reads (0, -1, 0);
// turned clockwise like a steering wheel, x grows towards 1.
//
// A device with an accelerometer reports through the window (accelerationChanged); its last
// reading is the device's. Where there is none, as on most desktops, Q and E tilt a pretend
// phone left and right (up to 45 degrees, 90 degrees a second of real time, back to upright
// when let go). A scenario or a test can hold a reading instead (hold), which wins over both
// until released. Values that are not finite are refused with a log line. With no accelerometer in the engine
// (or no engine), current() reads the upright phone.
class Accelerometer : public System, public InputListener {
public:
    static constexpr glm::vec3 kUpright{0.0f, -1.0f, 0.0f};
    static constexpr float kMaximumTiltDegrees = 45.0f;
    static constexpr float kTiltDegreesPerSecond = 90.0f;

    std::string_view systemName() const override { return "accelerometer"; }
    // Listens to the window's keys, when there is a window (added before this system).
    void start() override;
    void shutdown() override;
    // Frame step 1, after the window's events: the keyboard tilt moves on.
    void pollEvents() override;
    // Going to the background lets go of the tilt keys.
    void applicationPause(bool paused) override;
    void keyChanged(KeyCode key, bool down) override;
    void accelerationChanged(glm::vec3 acceleration) override;

    // This frame's reading in g.
    glm::vec3 acceleration() const;
    // The keyboard tilt, degrees; positive is clockwise (to the right).
    float tiltDegrees() const { return tiltDegrees_; }
    // Holds a reading until release(); false (and a log line) when it is not finite.
    bool hold(glm::vec3 acceleration);
    void release() { held_.reset(); }

    // The running engine's reading, or the upright phone when there is none.
    static glm::vec3 current();

private:
    // False, with a log line naming where it came from, when a value is not finite.
    static bool finite(glm::vec3 acceleration, std::string_view source);

    std::optional<glm::vec3> held_;
    std::optional<glm::vec3> device_;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    float tiltDegrees_ = 0.0f;
};

} // namespace engine
