/*
 * Writes each segment at next_, which wraps round to overwrite the oldest once count_ reaches the
 * capacity.
 */
#include "engine/render/TrailRing.h"

#include <algorithm>

namespace engine {

// At least one slot, because add() takes a remainder by the size.
TrailRing::TrailRing(std::size_t capacity) : segments_(std::max<std::size_t>(capacity, 1)) {}

void TrailRing::add(const Segment& segment) {
    segments_[next_] = segment;
    next_ = (next_ + 1) % segments_.size();
    count_ = std::min(count_ + 1, segments_.size());
}

} // namespace engine
