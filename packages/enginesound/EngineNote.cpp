#include "packages/enginesound/EngineNote.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace packages::enginesound {
namespace {

// The sum of sin(n x) / n over the harmonics peaks a little under this, so the note's peak
// is about the volume asked for.
constexpr float kPeak = 1.85f;

float harmonics(double phase) {
    const double x = 2.0 * std::numbers::pi * phase;
    double sum = 0.0;
    for (int n = 1; n <= EngineNote::kHarmonics; ++n) sum += std::sin(n * x) / n;
    return static_cast<float>(sum) / kPeak;
}

} // namespace

float EngineNote::firingFrequency(float rpm) { return std::max(rpm, 0.0f) / 60.0f * (kCylinders / 2.0f); }

float EngineNote::frequency(float idleRPM, float minPitch, float pitch) {
    return minPitch > 0.0f ? firingFrequency(idleRPM) * pitch / minPitch : 0.0f;
}

void EngineNote::synthesise(std::span<float> out, int sampleRate, float frequency, float volume, double& phase) {
    const double step = sampleRate > 0 ? frequency / static_cast<double>(sampleRate) : 0.0;
    for (float& sample : out) {
        sample = volume * harmonics(phase);
        phase += step;
        phase -= std::floor(phase);
    }
}

void EngineNote::set(float frequency, float volume) {
    frequency_ = frequency;
    volume_ = volume;
}

void EngineNote::render(std::span<float> out, int sampleRate) {
    synthesise(out, sampleRate, frequency_.load(), 1.0f, phase_);
    const float target = volume_.load();
    const float glide = out.empty() ? 0.0f : (target - heardVolume_) / static_cast<float>(out.size());
    for (float& sample : out) {
        heardVolume_ += glide;
        sample *= heardVolume_;
    }
    heardVolume_ = target;
}

} // namespace packages::enginesound
