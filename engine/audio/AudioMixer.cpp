/*
 * Keeps the list of playing voices and adds them up into one mono buffer. play puts a voice in the
 * list under a new id, mix adds each voice's next samples and drops one-shot clips that have
 * ended, and stop takes a voice out early. The list, the pause flag and the scratch buffer share
 * one mutex, which mix holds for the whole buffer. Callers hold only ids, so a call for a voice
 * that has ended simply finds nothing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A voice walks its clip forwards by a finite step: anything else would never end, or would
// read outside the clip.
bool playable(const AudioClip* clip, const AudioMixer::ClipSettings& settings) {
    return clip && !clip->samples().empty() && clip->sampleRate() > 0 && std::isfinite(settings.pitch) &&
           settings.pitch > 0.0f && std::isfinite(settings.volume);
}

// What one voice adds to a sample of the mix: a sample that is not a number is silence, and
// none adds more than full scale, so one voice gone wrong can neither poison nor drown the others.
float heard(float sample) { return std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f; }

} // namespace

AudioMixer::VoiceId AudioMixer::play(std::shared_ptr<const AudioClip> clip, const ClipSettings& settings) {
    if (!playable(clip.get(), settings)) return 0;
    Voice voice;
    voice.clip = std::move(clip);
    voice.settings = settings;
    return add(std::move(voice));
}

AudioMixer::VoiceId AudioMixer::play(std::shared_ptr<AudioStream> stream) {
    Voice voice;
    voice.stream = std::move(stream);
    return add(std::move(voice));
}

AudioMixer::VoiceId AudioMixer::add(Voice voice) {
    std::lock_guard lock(mutex_);
    // Ids count up and are not handed out again, so an old id cannot reach a later voice.
    voice.id = nextId_++;
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void AudioMixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool AudioMixer::playing(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::setVolume(VoiceId voice, float volume) {
    if (!std::isfinite(volume)) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.settings.volume = volume;
}

void AudioMixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool AudioMixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void AudioMixer::mix(std::span<float> out, int sampleRate) {
    // Cleared before the early return below, so a paused mixer gives silence and not what the
    // buffer held before.
    std::fill(out.begin(), out.end(), 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_ || sampleRate <= 0) return;
    // The predicate mixes while it decides: a clip voice goes when mixClip reports its end, a
    // stream stays until it is stopped.
    std::erase_if(voices_, [&](Voice& voice) {
        if (voice.stream) {
            mixStream(voice, out, sampleRate);
            return false;
        }
        return !mixClip(voice, out, sampleRate);
    });
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
    framesMixed_ += out.size();
}

bool AudioMixer::mixClip(Voice& voice, std::span<float> out, int sampleRate) {
    const std::vector<float>& samples = voice.clip->samples();
    const double length = static_cast<double>(samples.size());
    // Clip samples per output sample: a 22050 Hz clip at pitch 1 mixed at 44100 Hz moves 0.5 each
    // time, at pitch 2 it moves 1.
    const double step = static_cast<double>(voice.settings.pitch) * voice.clip->sampleRate() / sampleRate;
    for (float& sample : out) {
        if (voice.position >= length) {
            if (!voice.settings.loop) return false;
            // Keeps the overshoot, so a loop holds its pace: at length 100, position 101.5 goes on
            // from 1.5. A step longer than the whole clip wraps correctly too.
            voice.position = std::fmod(voice.position, length);
        }
        const auto index = static_cast<std::size_t>(voice.position);
        // The last sample blends into the first when looping and into itself otherwise, so nothing
        // is read past the end.
        const std::size_t next = index + 1 < samples.size() ? index + 1 : (voice.settings.loop ? 0 : index);
        const float fraction = static_cast<float>(voice.position - static_cast<double>(index));
        sample += heard(voice.settings.volume * (samples[index] + (samples[next] - samples[index]) * fraction));
        voice.position += step;
    }
    // Catches a one-shot that finished exactly with this buffer, so it is removed now and not in
    // the next mix.
    return voice.settings.loop || voice.position < length;
}

void AudioMixer::mixStream(Voice& voice, std::span<float> out, int sampleRate) {
    // render writes its samples rather than adding them, so it gets a buffer of its own. Old
    // samples may still be in it, so a stream must fill all of it.
    scratch_.resize(out.size());
    voice.stream->render(scratch_, sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += heard(scratch_[i]);
}

} // namespace engine
