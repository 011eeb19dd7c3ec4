#pragma once

#include <span>

namespace engine {

// A voice that makes its own samples (a synthesised note) instead of playing a clip. The
// mixer calls render on the audio thread (the device's, or the main thread headless), so
// whatever the main thread changes for it must be safe to read there (atomics).
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Writes out.size() mono samples in -1..1 at sampleRate samples a second.
    virtual void render(std::span<float> out, int sampleRate) = 0;
};

} // namespace engine
