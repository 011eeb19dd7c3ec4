#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

// Mixes the playing voices into one mono signal. SDL_mixer has no per-channel pitch, so the
// mixer does its own: a clip voice walks its samples in steps of pitch × clip rate / output
// rate with linear interpolation between neighbours (resampling as it plays). A back end pulls
// the mix: the device from its audio thread, the silent back end once a frame. Every call is
// safe from any thread; voices are changed under the same lock the mix holds, so a voice
// stopped or a pause set is in force for every buffer mixed after the call returns.
class AudioMixer {
public:
    using VoiceId = std::uint64_t; // 0 is no voice

    struct ClipSettings {
        float volume = 1.0f; // 0..1
        float pitch = 1.0f;  // playback rate, > 0
        bool loop = false;
    };

    // Starts a clip voice; a one-shot voice ends by itself after its last sample. Refused (0, no
    // voice) for a clip without samples or a sample rate, a pitch that is not a finite number
    // above 0, or a volume that is not finite.
    VoiceId play(std::shared_ptr<const AudioClip> clip, const ClipSettings& settings);
    // Starts a voice that makes its own samples, until stopped.
    VoiceId play(std::shared_ptr<AudioStream> stream);
    void stop(VoiceId voice);
    bool playing(VoiceId voice) const;
    // Changes a playing clip voice's volume from its next sample on; a volume that is not
    // finite is refused (the voice keeps its own), and a voice that has ended is left alone.
    void setVolume(VoiceId voice, float volume);

    // While paused the mix is silence and every voice holds its place.
    void setPaused(bool paused);
    bool paused() const;

    // Fills out with the next out.size() samples at sampleRate, clamped to -1..1. A voice's
    // sample that is not finite (a broken stream, a float WAV holding NaN) is mixed as silence.
    void mix(std::span<float> out, int sampleRate);
    // Samples mixed while not paused, since the mixer was made.
    std::uint64_t framesMixed() const { return framesMixed_.load(); }

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<AudioStream> stream;
        ClipSettings settings;
        double position = 0.0; // in clip samples
    };

    VoiceId add(Voice voice);
    // Adds the clip voice into out; false once a one-shot voice has played its last sample.
    static bool mixClip(Voice& voice, std::span<float> out, int sampleRate);
    void mixStream(Voice& voice, std::span<float> out, int sampleRate);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
    std::atomic<std::uint64_t> framesMixed_{0};
};

} // namespace engine
