#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;

// The sound device through SDL2_mixer. SDL_mixer opens the device and runs its audio thread;
// our mixer is its music hook (Mix_HookMusic), because SDL_mixer's own channels cannot
// change pitch. The hook mixes mono and copies it to every output channel.
class DeviceAudioBackend : public AudioBackend {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBufferFrames = 1024;

    // Opens the default device, or null and why not (one line) when there is none.
    static std::unique_ptr<DeviceAudioBackend> open(AudioMixer& mixer, std::string& whyNot);
    ~DeviceAudioBackend() override;
    DeviceAudioBackend(const DeviceAudioBackend&) = delete;
    DeviceAudioBackend& operator=(const DeviceAudioBackend&) = delete;

    std::string description() const override;
    // The device pulls on its own thread; nothing to do per frame.
    void advance(float) override {}

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    DeviceAudioBackend(AudioMixer& mixer, int sampleRate, int channels);
    static void fill(void* self, std::uint8_t* stream, int bytes);

    AudioMixer& mixer_;
    int sampleRate_;
    int channels_;
    std::vector<float> mono_;
};

} // namespace engine
