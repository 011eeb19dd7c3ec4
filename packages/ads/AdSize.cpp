/*
 * Turns a banner's nominal size, whose fields may hold special values instead of lengths, into
 * real pixels for a given screen.
 */
#include "packages/ads/AdSize.h"

#include <algorithm>

namespace packages::ads {

namespace {
constexpr int kMinAdaptiveHeight = 50;
constexpr int kMaxAdaptiveHeight = 90;
} // namespace

AdSize AdSize::mediumRectangle() { return {300, 250}; }

AdSize AdSize::anchoredAdaptiveBannerFullWidth() { return {kFullWidth, kAdaptiveHeight}; }

glm::ivec2 AdSize::on(glm::ivec2 screen) const {
    const int w = width == kFullWidth ? screen.x : width;
    // Integer division comes first, then the clamp: a height of 600 gives 75, 1080 gives 135 and
    // so 90, 320 gives 40 and so 50.
    const int h = height == kAdaptiveHeight ? std::clamp(screen.y / 8, kMinAdaptiveHeight, kMaxAdaptiveHeight) : height;
    return {w, h};
}

} // namespace packages::ads
