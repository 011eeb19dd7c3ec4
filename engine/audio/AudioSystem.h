#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/loop/System.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

// The engine's sound: clips loaded by resource path, the voices playing them, and the back
// end that makes them heard. Every clip played and stopped is recorded in the trace
// ("audio_play", "audio_stop"), on either back end, so a headless run shows what a player
// would have heard. Added by the app; absent, sources stay silent.
// The sound device opens in the second frame, once the first has been drawn and shown: its
// driver can take a tenth of a second to probe, and the player's first sight of the game should
// not wait for it. Voices played before then wait in the mixer at their first sample and start
// when the device does.
class AudioSystem : public System {
public:
    enum class Output {
        Silent, // headless and tests: the mix is worked out each frame and dropped
        Device, // the sound device through SDL2_mixer, opened in the second frame; silent, with one
                // log line, when there is none
    };

    struct PlayRequest {
        std::string clip; // resource path under content/audio, without ".wav"
        AudioMixer::ClipSettings settings;
        std::string source; // who plays it (an object path), for the trace
    };

    AudioSystem(Output output, std::filesystem::path contentDir);
    ~AudioSystem() override;

    std::string_view systemName() const override { return "audio"; }
    void start() override;
    void shutdown() override;
    void applicationPause(bool paused) override;
    // Opens the device when the first frame has been shown; headless, pulls this frame's mix;
    // forgets voices that ended by themselves.
    void render(float interpolation) override;
    void endFrame() override { firstFrameShown_ = true; }

    // The clip at content/audio/<path>.wav, loaded once; null (logged once per path) when
    // it is missing or unreadable.
    std::shared_ptr<const AudioClip> clip(const std::string& path);

    // Plays a clip; 0 (and silence, nothing traced) when the clip cannot be loaded or the mixer
    // refuses its settings.
    AudioMixer::VoiceId play(const PlayRequest& request);
    // Plays a voice that makes its own samples (not traced: its owner records what it means).
    AudioMixer::VoiceId play(std::shared_ptr<AudioStream> stream);
    // Stops a voice; a clip that was still playing is recorded as stopped.
    void stop(AudioMixer::VoiceId voice);
    bool playing(AudioMixer::VoiceId voice) const { return mixer_.playing(voice); }

    // True once the device is open (from the second frame of a Device run).
    bool heard() const { return heard_; }
    // Where the mix goes; null while a Device run waits for its first frame to be shown.
    const AudioBackend* backend() const { return backend_.get(); }
    AudioMixer& mixer() { return mixer_; }

private:
    struct Played {
        std::string clip;
        std::string source;
    };

    void openBackend();

    Output output_;
    std::filesystem::path audioDir_;
    AudioMixer mixer_;
    std::unique_ptr<AudioBackend> backend_;
    bool heard_ = false;
    bool firstFrameShown_ = false;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::unordered_map<AudioMixer::VoiceId, Played> played_;
};

} // namespace engine
