#include "engine/core/Time.h"

namespace engine {

void Time::reset(float fixedDelta) {
    time_ = 0.0f;
    delta_ = 0.0f;
    unscaledTime_ = 0.0f;
    unscaledDelta_ = 0.0f;
    fixedDelta_ = fixedDelta;
    scale_ = 1.0f;
    frameCount_ = 0;
    inFixedStep_ = false;
}

void Time::beginFrame(float unscaledDelta) {
    ++frameCount_;
    unscaledDelta_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    delta_ = unscaledDelta * scale_;
    time_ += delta_;
}

} // namespace engine
