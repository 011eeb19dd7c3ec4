/*
 * Turns a WAV file into mono float samples. SDL reads the file, converts sample format and channel
 * count in a buffer owned here, and the result is copied into the clip's vector.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

namespace engine {
namespace {

// Frees what SDL_LoadWAV allocated, whichever way the load ends.
struct WavBuffer {
    Uint8* data = nullptr;
    Uint32 length = 0;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

} // namespace

AudioClip::AudioClip(int sampleRate, std::vector<float> samples)
    : sampleRate_(sampleRate), samples_(std::move(samples)) {}

// A rate of 0 or less gives 0 rather than a division by zero; 22050 samples at 44100 Hz give 0.5.
float AudioClip::seconds() const {
    return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_) : 0.0f;
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::filesystem::path& file, std::string& whyNot) {
    SDL_AudioSpec spec;
    WavBuffer wav;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &wav.data, &wav.length)) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) < 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    // SDL converts in place and the data can grow on the way, so the buffer is len_mult times the
    // size of the file's data.
    std::vector<Uint8> buffer(static_cast<std::size_t>(wav.length) * static_cast<std::size_t>(convert.len_mult));
    if (wav.length > 0) std::memcpy(buffer.data(), wav.data, wav.length);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(wav.length);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    // len_cvt counts only after a conversion; mono floats keep their length. 1000 bytes of 16-bit
    // mono become 2000 bytes, which is 500 samples.
    const std::size_t bytes = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : wav.length;
    std::vector<float> samples(bytes / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    if (samples.empty()) {
        whyNot = "the file holds no samples";
        return nullptr;
    }
    return std::make_shared<const AudioClip>(spec.freq, std::move(samples));
}

} // namespace engine
