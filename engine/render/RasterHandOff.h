#pragma once

#include <functional>

namespace engine {

// Hands a frame's draws to the driver in parts on a software rasteriser. Such a driver
// (llvmpipe) vertex-shades and bins every draw on the calling thread, and its own threads shade
// the pixels only once the work is flushed: left to the swap, they wait while the main thread
// bins the whole frame. A flush every few draws lets them shade the first part while the rest
// is binned. A graphics card queues work on its own, and a tiled phone GPU can lose by it (a
// flush may end its render pass), so there it does nothing.
class RasterHandOff {
public:
    // Draws gathered before they are handed on: fewer keep the raster threads waiting longer,
    // more make each flush's own cost count.
    static constexpr int kDrawsPerPart = 8;

    // flush hands the work on (glFlush unless given: tests count).
    explicit RasterHandOff(bool softwareRasteriser, std::function<void()> flush = {});

    // After each draw: hands on the part once it holds kDrawsPerPart draws.
    void drew();
    // At the end of a pass: hands on what was drawn since the last hand-off.
    void passDone();

private:
    void handOn();

    bool enabled_;
    std::function<void()> flush_;
    int pending_ = 0;
};

} // namespace engine
