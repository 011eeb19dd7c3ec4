#pragma once

#include "engine/audio/AudioBackend.h"

#include <vector>

namespace engine {

class AudioMixer;

// The headless back end: pulls each frame's worth of the mix on the main thread and drops
// it. Voices therefore run their course in game frames (a one-shot clip ends after its
// length), and a run with a fixed frame time plays out the same every time.
class SilentAudioBackend : public AudioBackend {
public:
    static constexpr int kSampleRate = 22050;

    explicit SilentAudioBackend(AudioMixer& mixer) : mixer_(mixer) {}

    std::string description() const override { return "silent"; }
    void advance(float seconds) override;

private:
    AudioMixer& mixer_;
    std::vector<float> buffer_;
    double owed_ = 0.0; // samples not yet pulled, carried from frame to frame
};

} // namespace engine
