// The frame pacer on a clock of the test's own: the display's rate holds on average though each
// sleep wakes a little late, a late frame is not caught up on, and a display that paces is
// left alone.
#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A clock that moves only when a frame works or the pacer sleeps; each sleep wakes `lateBy`
// after it was due, as a loaded machine's does.
struct FakeClock {
    Clock::time_point now{};
    Clock::duration lateBy{};
    std::vector<Clock::time_point> sleeps;

    FramePacer pacer(int refreshRate) {
        return FramePacer(refreshRate, [this] { return now; },
                          [this](Clock::time_point until) {
                              sleeps.push_back(until);
                              now = until + lateBy;
                          });
    }
};

TEST(FramePacerTest, LateWakeUpsDoNotLowerTheRate) {
    struct Case {
        const char* name;
        Clock::duration lateBy;
        Clock::duration work;
    };
    const std::vector<Case> cases = {
        {"exact sleeps", {}, milliseconds(5)},
        {"sleeps 0.3 ms late", microseconds(300), milliseconds(5)},
        {"sleeps 2 ms late, heavy frames", milliseconds(2), milliseconds(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        clock.lateBy = c.lateBy;
        FramePacer pacer = clock.pacer(60);
        const Clock::time_point start = clock.now;
        for (int frame = 0; frame < 600; ++frame) {
            clock.now += c.work;
            pacer.endFrame(false);
        }
        // 600 frames at 60 per second take 10 s, give or take the last wake-up.
        const Clock::duration took = clock.now - start;
        EXPECT_GE(took, std::chrono::seconds(10) - microseconds(1));
        EXPECT_LE(took, std::chrono::seconds(10) + c.lateBy + microseconds(1));
    }
}

TEST(FramePacerTest, ALateFrameIsNotCaughtUpOn) {
    FakeClock clock;
    FramePacer pacer = clock.pacer(60);
    clock.now += milliseconds(40); // a frame that took more than two periods
    pacer.endFrame(false);
    EXPECT_TRUE(clock.sleeps.empty()) << "a late frame does not sleep";
    const Clock::time_point lateEnd = clock.now;
    clock.now += milliseconds(1);
    pacer.endFrame(false);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    // The next frame gets a whole period from the late one's end, not a burst to catch up.
    const double waitedMs = std::chrono::duration<double, std::milli>(clock.sleeps[0] - lateEnd).count();
    EXPECT_NEAR(waitedMs, 1000.0 / 60.0, 1e-3);
}

TEST(FramePacerTest, ADisplayThatPacesIsNotSleptOn) {
    FakeClock clock;
    FramePacer pacer = clock.pacer(60);
    for (int frame = 0; frame < 10; ++frame) {
        clock.now += milliseconds(1);
        pacer.endFrame(true);
    }
    EXPECT_TRUE(clock.sleeps.empty());
}

} // namespace
