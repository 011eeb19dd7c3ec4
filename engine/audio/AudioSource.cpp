/*
 * Plays one clip through the running engine's AudioSystem and keeps only the id of the voice it
 * started, 0 meaning none. Play ends the old voice before asking for a new one, and switching the
 * component on or off leads to the same Play and Stop. The system is looked up afresh in each
 * call, so no pointer to it can go stale here.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

AudioSystem* audio() { return Engine::running() ? Engine::current().get<AudioSystem>() : nullptr; }

// Tested before the clamp, which would let NaN through; infinity therefore gives 0, not 1.
float heldVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

std::string checkSettings(const AudioSource& s) {
    // Written as a negated range because NaN fails every comparison and so is refused as well.
    if (!(s.volume >= 0.0f && s.volume <= 1.0f)) return "volume must lie in 0..1";
    if (!(s.pitch > 0.0f && std::isfinite(s.pitch))) return "pitch must be above 0";
    return {};
}

} // namespace

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .property<bool>("isPlaying", &AudioSource::isPlaying)
        .operation("Play", &AudioSource::Play)
        .operation("Stop", &AudioSource::Stop)
        .check(checkSettings);
}

void AudioSource::Play() {
    // Comes before the checks, so Play with an emptied clip still silences the old voice.
    Stop();
    AudioSystem* system = audio();
    if (!system || clip.empty()) return;
    // Values set from code are held to what the device can do rather than refused.
    AudioMixer::ClipSettings settings{heldVolume(volume),
                                      pitch > 0.0f && std::isfinite(pitch) ? pitch : 1.0f, loop};
    voice_ = system->play({clip, settings, sceneObject().path()});
}

void AudioSource::Stop() {
    AudioSystem* system = audio();
    if (system && voice_ != 0) system->stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = audio();
    return system && voice_ != 0 && system->playing(voice_);
}

void AudioSource::setVolume(float value) {
    // Stored even when nothing is playing, so the next Play starts at this volume.
    volume = heldVolume(value);
    AudioSystem* system = audio();
    if (system && voice_ != 0) system->mixer().setVolume(voice_, volume);
}

void AudioSource::onEnable() {
    if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

} // namespace engine
