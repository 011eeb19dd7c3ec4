#pragma once

#include <chrono>
#include <functional>

namespace engine {

// Keeps frames to the display's rate when nothing else does: with vsync the swap waits for
// the display and the pacer adds nothing; without it (a virtual display, a minimised window)
// it sleeps out the rest of each refresh period, so a window nobody sees does not spin.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    // The clock and the sleep are the system's unless given (tests give their own).
    explicit FramePacer(int refreshRate, Now now = Clock::now, SleepUntil sleepUntil = defaultSleep);

    // Call once per frame after the swap; sleeps when the display does not pace the frame.
    void endFrame(bool displayPaces);

private:
    static void defaultSleep(Clock::time_point until);

    Clock::duration period_;
    Now now_;
    SleepUntil sleepUntil_;
    Clock::time_point last_;
};

} // namespace engine
