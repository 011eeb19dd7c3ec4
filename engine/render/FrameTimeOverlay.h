#pragma once

#include <array>
#include <cstddef>

namespace engine {

class ScreenPainter;

// The frame-time readout (F3): a bar per recent frame along the bottom left of the screen,
// its height the frame's time (4 pixels a millisecond), the part spent drawing in blue over
// the rest in green, turning yellow past a 60 Hz frame and red past a 30 Hz one; a white line
// marks 1/60 s.
class FrameTimeOverlay {
public:
    static constexpr std::size_t kFrames = 120;
    static constexpr float kPixelsPerMillisecond = 4.0f;

    // One frame's real time and the part of it spent drawing and showing it, in seconds.
    void addFrame(float frameSeconds, float renderSeconds);
    // Draws over whatever the painter has drawn so far.
    void draw(ScreenPainter& painter) const;

private:
    struct Sample {
        float frame = 0.0f;
        float render = 0.0f;
    };

    std::array<Sample, kFrames> samples_{};
    std::size_t next_ = 0;
};

} // namespace engine
