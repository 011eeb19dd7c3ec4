#include "engine/core/Time.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace engine {
namespace {

// The frame number (low 32 bits: over two years of frames at 60 a second) and the game time's
// bits, in one word, so that any thread reads a pair that belongs together without a lock.
std::atomic<uint64_t> publishedStamp{0};

} // namespace

Time::Stamp Time::stamp() {
    const uint64_t packed = publishedStamp.load(std::memory_order_acquire);
    return {static_cast<int64_t>(packed & 0xffffffffu), std::bit_cast<float>(static_cast<uint32_t>(packed >> 32))};
}

void Time::publishStamp() {
    const uint64_t packed = (static_cast<uint64_t>(std::bit_cast<uint32_t>(time_)) << 32) |
                            (static_cast<uint64_t>(frameCount_) & 0xffffffffu);
    publishedStamp.store(packed, std::memory_order_release);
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
