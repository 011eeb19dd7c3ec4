#pragma once

#include <cstdint>

namespace engine {

// The game clock. Game time is seconds since start, scaled by the time scale; the frame
// delta is scaled too, and physics steps follow scaled time. Unscaled values drive the
// loop itself.
// Read on the main thread; only the frame loop advances it. Other threads read stamp().
class Time {
public:
    // A frame number and the game time at it, read as one pair.
    struct Stamp {
        int64_t frame = 0;
        float time = 0.0f;
    };

    static float time() { return time_; }                 // scaled seconds since start
    // Inside a physics step this is the fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDelta_ : delta_; }
    // Game seconds one physics step covers; steps come due as scaled time passes, so
    // none run while the time scale is 0.
    static float fixedDeltaTime() { return fixedDelta_; }
    static void fixedDeltaTime(float seconds) { fixedDelta_ = seconds > 0.0f ? seconds : fixedDelta_; }
    static float unscaledTime() { return unscaledTime_; }
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static float timeScale() { return scale_; }
    static void timeScale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }
    // Number of the current frame, counted from 1; between frames, the last one run.
    static int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }
    // The current frame and game time, safe to read from any thread (the trace stamps
    // events with it): the loop publishes each new pair as the frame begins.
    static Stamp stamp();

private:
    // Only the engine's loop advances the clock.
    friend class Engine;

    // Starts the clock afresh with the given fixed step (seconds, unscaled).
    static void reset(float fixedDelta);
    // Begins a frame that lasted unscaledDelta seconds of real or fixed time.
    static void beginFrame(float unscaledDelta);
    static void setInFixedStep(bool inStep) { inFixedStep_ = inStep; }

    static void publishStamp();

    static inline float time_ = 0.0f;
    static inline float delta_ = 0.0f;
    static inline float unscaledTime_ = 0.0f;
    static inline float unscaledDelta_ = 0.0f;
    static inline float fixedDelta_ = 0.02f;
    static inline float scale_ = 1.0f;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

} // namespace engine
