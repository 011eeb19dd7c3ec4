#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound loaded into memory: mono samples in -1..1 at the file's own sample rate. The mixer
// resamples while it plays, so a clip keeps its rate and pitch costs nothing at load time.
class AudioClip {
public:
    AudioClip(int sampleRate, std::vector<float> samples);

    // Reads a WAV file (any format SDL reads: PCM 8/16/32-bit, float, ADPCM; mono or more
    // channels, which are mixed down). Null and a reason in whyNot when it cannot.
    static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& whyNot);

    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    // Length in seconds at pitch 1.
    float seconds() const;

private:
    int sampleRate_;
    std::vector<float> samples_;
};

} // namespace engine
