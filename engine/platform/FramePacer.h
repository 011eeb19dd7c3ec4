#pragma once

#include <chrono>

namespace engine {

// Keeps frames to the display's rate when nothing else does: with vsync the swap waits for
// the display and the pacer adds nothing; without it (a virtual display, a minimised window)
// it sleeps out the rest of each refresh period, so a window nobody sees does not spin.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(int refreshRate);

    // Call once per frame after the swap; sleeps when the display does not pace the frame.
    void endFrame(bool displayPaces);

private:
    Clock::duration period_;
    Clock::time_point last_ = Clock::now();
};

} // namespace engine
