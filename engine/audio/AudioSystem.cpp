/*
 * Joins the clip cache, the mixer and the back end. A play request fetches its clip from the
 * cache, gets a voice id from the mixer, and leaves clip and source in played_ under that id, so
 * that a later stop can be traced. Each render opens the back end if it is due, advances it, then
 * forgets the voices that have ended.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/DeviceAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/FolderResolver.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(Output output, std::filesystem::path contentDir)
    : output_(output), audioDir_(std::move(contentDir) / "audio") {}

// backend_ is declared after mixer_ and so is destroyed first, while the mixer it refers to still
// exists.
AudioSystem::~AudioSystem() = default;

void AudioSystem::start() {
    if (output_ == Output::Silent) openBackend();
}

void AudioSystem::openBackend() {
    if (output_ == Output::Device) {
        std::string whyNot;
        if (auto device = DeviceAudioBackend::open(mixer_, whyNot)) {
            backend_ = std::move(device);
            heard_ = true;
            Log::info("audio: {}", backend_->description());
            return;
        }
        Log::warning("{}: the game runs silent", whyNot);
    }
    // Reached by a silent run and by a failed device alike: with no back end nothing would pull
    // the mix, and one-shot voices would never end.
    backend_ = std::make_unique<SilentAudioBackend>(mixer_);
}

void AudioSystem::shutdown() {
    backend_.reset();
    played_.clear();
}

void AudioSystem::applicationPause(bool paused) { mixer_.setPaused(paused); }

void AudioSystem::render(float) {
    if (!backend_ && firstFrameShown_) openBackend();
    // Unscaled time, so a change of time scale does not change how much of the mix is pulled.
    if (backend_) backend_->advance(Time::unscaledDeltaTime());
    // Runs after the pull, so a clip that ended in this frame's silent mix is forgotten in the
    // same frame.
    std::erase_if(played_, [this](const auto& entry) { return !mixer_.playing(entry.first); });
}

std::shared_ptr<const AudioClip> AudioSystem::clip(const std::string& path) {
    if (auto found = clips_.find(path); found != clips_.end()) return found->second;
    std::shared_ptr<const AudioClip> loaded;
    std::string whyNot;
    const std::filesystem::path file = FolderResolver(audioDir_).resolve(path, ".wav", whyNot);
    if (file.empty()) {
        Log::error("audio clip {}; it stays silent", whyNot);
    } else {
        loaded = AudioClip::load(file, whyNot);
        if (!loaded) Log::error("audio clip '{}' could not be loaded from {}: {}; it stays silent", path, file.string(), whyNot);
    }
    // A failed load is stored as null too, so that path is not tried again even if the file turns
    // up later.
    clips_.emplace(path, loaded);
    return loaded;
}

AudioMixer::VoiceId AudioSystem::play(const PlayRequest& request) {
    auto loaded = clip(request.clip);
    if (!loaded) return 0;
    const AudioMixer::VoiceId voice = mixer_.play(std::move(loaded), request.settings);
    if (voice == 0) return 0;
    played_[voice] = Played{request.clip, request.source};
    Engine::current().trace().record("audio_play", {{"source", request.source},
                                                    {"clip", request.clip},
                                                    {"volume", request.settings.volume},
                                                    {"pitch", request.settings.pitch},
                                                    {"loop", request.settings.loop}});
    return voice;
}

AudioMixer::VoiceId AudioSystem::play(std::shared_ptr<AudioStream> stream) { return mixer_.play(std::move(stream)); }

void AudioSystem::stop(AudioMixer::VoiceId voice) {
    // Asked before the voice is removed, since afterwards the answer would be false. A clip that
    // ended by itself since the last render is dropped below without a trace entry.
    const bool wasPlaying = mixer_.playing(voice);
    mixer_.stop(voice);
    const auto played = played_.find(voice);
    // Streams are never entered in played_, so they leave here untraced.
    if (played == played_.end()) return;
    if (wasPlaying)
        Engine::current().trace().record("audio_stop", {{"source", played->second.source}, {"clip", played->second.clip}});
    played_.erase(played);
}

} // namespace engine
