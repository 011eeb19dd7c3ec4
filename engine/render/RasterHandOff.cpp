/*
 * Counts draws and flushes at every eighth; 19 draws in a pass flush after 8 and 16, and passDone
 * hands on the last 3.
 */
#include "engine/render/RasterHandOff.h"

#include <epoxy/gl.h>

namespace engine {

RasterHandOff::RasterHandOff(bool softwareRasteriser, std::function<void()> flush)
    : enabled_(softwareRasteriser), flush_(flush ? std::move(flush) : [] { glFlush(); }) {}

void RasterHandOff::drew() {
    if (!enabled_) return;
    if (++pending_ >= kDrawsPerPart) handOn();
}

void RasterHandOff::passDone() {
    if (enabled_ && pending_ > 0) handOn();
}

void RasterHandOff::handOn() {
    flush_();
    pending_ = 0;
}

} // namespace engine
