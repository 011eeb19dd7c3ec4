#pragma once

#include "engine/loop/System.h"
#include "packages/touchinput/DirectInput.h"
#include "packages/touchinput/HeldInput.h"
#include "packages/touchinput/KeyboardInput.h"
#include "packages/touchinput/OnScreenControls.h"
#include "packages/touchinput/TouchTracker.h"
#include "packages/touchinput/VirtualAxis.h"

#include <array>
#include <cstdint>
#include <vector>

namespace packages::touchinput {

// The input state the game reads, fed by three sources: the keyboard, the touch screen
// (through the on-screen controls) and direct holds (scenario steps). Sources report
// between frames, or from a platform back end's pollEvents, which runs before this one
// when that back end was added first; the state the game reads changes only at frame
// step 1, so every callback of a frame sees the same input.
//
// Each frame the sources' pushes on an axis add up (clamped to -1..1) to the axis's target,
// and the axis travels towards it (VirtualAxis); a key is held when any source holds it.
// When the app goes to the background, everything is let go at once: keys, buttons and
// holds are released, the axes return to 0 and the touches show as Canceled next frame.
class TouchInputSystem : public engine::System {
public:
    // The screen the standard on-screen layout is made for until the window says otherwise.
    static constexpr glm::vec2 kDefaultScreenSize{1280.0f, 720.0f};

    std::string_view systemName() const override { return "touchinput"; }
    void pollEvents() override;
    void applicationPause(bool paused) override;
    void endFrame() override { touchScreen_.endFrame(); }

    // -1..1, as of this frame.
    float axis(Axis axis) const { return axes_[indexOf(axis)].value(); }
    // True when any source holds the key with this code (32: the brake) this frame.
    bool keyHeld(int32_t code) const { return held_.holds(code); }
    const std::vector<Touch>& touches() const { return touchScreen_.touches(); }

    // The sources, for back ends and scenario steps to report to.
    KeyboardInput& keyboard() { return keyboard_; }
    TouchTracker& touchScreen() { return touchScreen_; }
    DirectInput& direct() { return direct_; }
    // The on-screen buttons; replace them when the screen size changes.
    OnScreenControls& controls() { return controls_; }

    // Lets go of everything every source holds, at once.
    void releaseAll();

private:
    KeyboardInput keyboard_;
    TouchTracker touchScreen_;
    DirectInput direct_;
    OnScreenControls controls_ = OnScreenControls::standardLayout(kDefaultScreenSize);
    HeldInput held_;
    std::array<VirtualAxis, kAxisCount> axes_{};
};

} // namespace packages::touchinput
