#pragma once

#include <string>

namespace engine {

// Where the mix goes: the sound device, or nowhere (headless). Both pull from the same
// AudioMixer, so a voice behaves alike on either; only the device makes it heard.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // For the log: "silent", "device (pulseaudio, 44100 Hz)".
    virtual std::string description() const = 0;
    // Once a frame, with the frame's real seconds.
    virtual void advance(float seconds) = 0;
};

} // namespace engine
