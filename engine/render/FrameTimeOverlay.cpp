/*
 * Keeps the last kFrames timings in a ring and draws them as stacked bars. addFrame overwrites the
 * oldest sample and moves next_ on, so next_ is also where draw starts reading. Slots not yet
 * filled hold zeros and give bars of no height.
 */
#include "engine/render/FrameTimeOverlay.h"

#include "engine/render/ScreenPainter.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kBarWidth = 3.0f;
constexpr float kMargin = 8.0f;
constexpr float k60Hz = 1.0f / 60.0f;
constexpr float k30Hz = 1.0f / 30.0f;

void fill(ScreenPainter& painter, glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    painter.fill({min.x, min.y, max.x - min.x, max.y - min.y}, color);
}

// The 5% allowance puts the yellow limit at 17.5 ms, so small jitter around 16.7 ms stays green.
glm::vec4 budgetColor(float frameSeconds) {
    if (frameSeconds > k30Hz) return {0.9f, 0.2f, 0.2f, 1.0f};
    if (frameSeconds > k60Hz * 1.05f) return {0.95f, 0.8f, 0.2f, 1.0f};
    return {0.3f, 0.85f, 0.35f, 1.0f};
}

} // namespace

void FrameTimeOverlay::addFrame(float frameSeconds, float renderSeconds) {
    // Drawing time is capped at the frame's, so the lower part cannot outgrow the bar.
    samples_[next_] = Sample{frameSeconds, std::min(renderSeconds, frameSeconds)};
    next_ = (next_ + 1) % kFrames;
}

void FrameTimeOverlay::draw(ScreenPainter& painter) const {
    // Pixels per second: 4000, so 1/60 s is about 67 pixels high.
    const float scale = 1000.0f * kPixelsPerMillisecond;
    const glm::vec2 origin(kMargin, kMargin);
    fill(painter, origin - 2.0f, origin + glm::vec2(kBarWidth * kFrames + 2.0f, k30Hz * scale + 2.0f), {0, 0, 0, 1});
    for (std::size_t i = 0; i < kFrames; ++i) {
        // Oldest on the left, newest on the right.
        const Sample& s = samples_[(next_ + i) % kFrames];
        const float x = origin.x + kBarWidth * static_cast<float>(i);
        // Bars stop at 50 ms, 200 pixels, but the colour still comes from the uncapped time.
        const float total = std::min(s.frame, k30Hz * 1.5f) * scale;
        const float drawing = std::min(s.render * scale, total);
        // One pixel less than the bar's pitch leaves a gap between neighbours.
        fill(painter, {x, origin.y}, {x + kBarWidth - 1.0f, origin.y + drawing}, {0.25f, 0.45f, 0.95f, 1.0f});
        fill(painter, {x, origin.y + drawing}, {x + kBarWidth - 1.0f, origin.y + total}, budgetColor(s.frame));
    }
    // On whole pixels: with anti-aliasing a line between two rows would be half grey in each.
    const float line = std::round(origin.y + k60Hz * scale);
    fill(painter, {origin.x, line}, {origin.x + kBarWidth * kFrames, line + 1.0f}, {1, 1, 1, 1});
}

} // namespace engine
