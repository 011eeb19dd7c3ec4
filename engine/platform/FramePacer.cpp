#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace engine {

FramePacer::FramePacer(int refreshRate, Now now, SleepUntil sleepUntil)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(1, refreshRate)))),
      now_(std::move(now)), sleepUntil_(std::move(sleepUntil)), last_(now_()) {}

void FramePacer::defaultSleep(Clock::time_point until) { std::this_thread::sleep_until(until); }

void FramePacer::endFrame(bool displayPaces) {
    const Clock::time_point now = now_();
    const Clock::time_point due = last_ + period_;
    if (displayPaces || now >= due) {
        // A frame that ran late (or one the display paced) starts the next period from now.
        last_ = now;
        return;
    }
    sleepUntil_(due);
    // The next period starts when this one was due, so the sleep's late wake-ups do not add
    // up into a rate below the display's.
    last_ = due;
}

} // namespace engine
