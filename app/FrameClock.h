#pragma once

#include <chrono>

namespace app {

// Real time between frames, for a run in a window (the engine clamps what it is given).
class FrameClock {
public:
    // Seconds since the last lap (or since the clock was made).
    float lap() {
        const auto now = std::chrono::steady_clock::now();
        const float seconds = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

} // namespace app
