/*
 * Opens SDL's audio output and feeds it from the mixer through SDL_mixer's music hook. open undoes
 * its earlier steps when a later one fails and installs the hook last; the destructor takes
 * everything down in reverse. In between, the audio thread calls fill, which mixes one mono buffer
 * and spreads it over the channels. The mixer is held by reference and must outlive this object.
 */
#include "engine/audio/DeviceAudioBackend.h"

#include "engine/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fmt/format.h>

#include <cstring>

namespace engine {

std::unique_ptr<DeviceAudioBackend> DeviceAudioBackend::open(AudioMixer& mixer, std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        whyNot = fmt::format("no audio driver ({})", SDL_GetError());
        return nullptr;
    }
    // No changes allowed: SDL converts to the device if it must, so the hook always gets floats.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_F32SYS, kChannels, kBufferFrames, nullptr, 0) < 0) {
        whyNot = fmt::format("no audio device ({})", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // Uses the rate and channel count reported back, because fill works out its frame count from
    // them.
    std::unique_ptr<DeviceAudioBackend> device(new DeviceAudioBackend(mixer, rate, channels));
    // fill may run as soon as it is hooked, so the object must be complete by now. The raw pointer
    // stays good when the unique_ptr is moved to the caller.
    Mix_HookMusic(&DeviceAudioBackend::fill, device.get());
    return device;
}

DeviceAudioBackend::DeviceAudioBackend(AudioMixer& mixer, int sampleRate, int channels)
    : mixer_(mixer), sampleRate_(sampleRate), channels_(channels),
      mono_(static_cast<std::size_t>(kBufferFrames) * 4) {}

DeviceAudioBackend::~DeviceAudioBackend() {
    // After Mix_HookMusic returns, the audio thread no longer calls fill.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string DeviceAudioBackend::description() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return fmt::format("device ({}, {} Hz, {} channels)", driver ? driver : "?", sampleRate_, channels_);
}

void DeviceAudioBackend::fill(void* self, std::uint8_t* stream, int bytes) {
    auto& device = *static_cast<DeviceAudioBackend*>(self);
    // With two channels, 8192 bytes / 4 per float / 2 gives 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float) / static_cast<std::size_t>(device.channels_);
    // The constructor made room for 4096 frames, so the audio thread allocates only for a larger
    // request.
    if (device.mono_.size() < frames) device.mono_.resize(frames);
    const std::span<float> mono(device.mono_.data(), frames);
    device.mixer_.mix(mono, device.sampleRate_);
    auto* out = reinterpret_cast<float*>(stream);
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < device.channels_; ++channel) *out++ = mono[frame];
}

} // namespace engine
