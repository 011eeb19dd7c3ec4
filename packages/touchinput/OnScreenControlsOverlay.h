#pragma once

#include "engine/input/InputListener.h"
#include "engine/loop/System.h"
#include "engine/render/ScreenOverlay.h"

namespace packages::touchinput {

class TouchInputSystem;

// Draws the on-screen driving buttons over the game with the UI's sprites: a rounded translucent
// pad with a light rim for each button of the touch input system's layout and its icon (pointers
// for left and right, an arrow up for accelerate, an arrow down for reverse, a wide pedal for
// the brake), brighter while a finger holds it. Only in a window (with the renderer), only while a camera draws the world
// (splash screens have none) and no HideOnScreenControls is live (a menu's showroom), and F2
// hides or shows them.
class OnScreenControlsOverlay : public engine::System, public engine::InputListener, public engine::ScreenOverlay {
public:
    explicit OnScreenControlsOverlay(TouchInputSystem& input) : input_(input) {}

    std::string_view systemName() const override { return "onscreencontrols"; }
    void start() override;
    void shutdown() override;

    void keyChanged(engine::KeyCode key, bool down) override;
    void drawOverlay(engine::ScreenPainter& painter, glm::ivec2 screen) override;

    bool shown() const { return shown_; }
    void show(bool shown) { shown_ = shown; }

private:
    TouchInputSystem& input_;
    bool shown_ = true;
    bool attached_ = false;
};

} // namespace packages::touchinput
