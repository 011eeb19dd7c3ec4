#pragma once

#include "engine/input/InputListener.h"
#include "engine/loop/System.h"

namespace packages::touchinput {

class TouchInputSystem;

// Feeds the window's keys, pointers and game controller into the touch input system's
// sources: every key to the keyboard (the arrows and W A S D steer and throttle, the space bar
// is key 32), pointers (the mouse as a finger, and real fingers) to the touch screen, and the
// first controller through direct holds: the left stick steers, the right trigger accelerates
// and the left one reverses, the south button brakes (key 32). A size change lays the
// on-screen controls out for the new screen. Added after the window and the touch input
// system, it listens to the window from start until shutdown.
class PlatformInput : public engine::System, public engine::InputListener {
public:
    explicit PlatformInput(TouchInputSystem& input) : input_(input) {}

    std::string_view systemName() const override { return "platforminput"; }
    void start() override;
    void shutdown() override;

    void keyChanged(engine::KeyCode key, bool down) override;
    void pointerDown(int32_t id, glm::vec2 position) override;
    void pointerMoved(int32_t id, glm::vec2 position) override;
    void pointerUp(int32_t id) override;
    void pointerCanceled(int32_t id) override;
    void gamepadChanged(const engine::GamepadState& state) override;
    void screenResized(glm::ivec2 size) override;

private:
    TouchInputSystem& input_;
    bool listening_ = false;
};

} // namespace packages::touchinput
