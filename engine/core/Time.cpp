#include "engine/core/Time.h"

#include <mutex>

namespace engine {
namespace {

std::mutex stampMutex;
Time::Stamp publishedStamp;

} // namespace

Time::Stamp Time::stamp() {
    std::lock_guard lock(stampMutex);
    return publishedStamp;
}

void Time::publishStamp() {
    std::lock_guard lock(stampMutex);
    publishedStamp = {frameCount_, time_};
}

void Time::reset(float fixedDelta) {
    time_ = 0.0f;
    delta_ = 0.0f;
    unscaledTime_ = 0.0f;
    unscaledDelta_ = 0.0f;
    fixedDelta_ = fixedDelta;
    scale_ = 1.0f;
    frameCount_ = 0;
    inFixedStep_ = false;
    publishStamp();
}

void Time::beginFrame(float unscaledDelta) {
    ++frameCount_;
    unscaledDelta_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    delta_ = unscaledDelta * scale_;
    time_ += delta_;
    publishStamp();
}

} // namespace engine
