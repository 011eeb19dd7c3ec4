#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

FramePacer::FramePacer(int refreshRate)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(1, refreshRate)))) {}

void FramePacer::endFrame(bool displayPaces) {
    if (!displayPaces) {
        const Clock::time_point due = last_ + period_;
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    // A frame that ran late starts the next period from now, not from when it was due.
    last_ = Clock::now();
}

} // namespace engine
