#include "packages/enginesound/EngineNote.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace packages::enginesound {
namespace {

// The sum of sin(n x) / n over the harmonics peaks a little under this, so the note's peak
// is about the volume asked for.
constexpr float kPeak = 1.85f;

// Turns of the fundamental per sample. The top harmonic stays below half the sample rate (above
// it, it would fold back as a lower tone), so a pitch beyond that sounds at the highest note the
// output can carry; a frequency that is not a number above 0 holds the note still.
double phaseStep(float frequency, int sampleRate) {
    if (sampleRate <= 0 || !(frequency > 0.0f)) return 0.0;
    const double highest = sampleRate / 2.0 / EngineNote::kHarmonics;
    return std::min(static_cast<double>(frequency), highest) / sampleRate;
}

// 0..1; what is not a number is silence.
float audibleVolume(float volume) { return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }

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
    const double step = phaseStep(frequency, sampleRate);
    const float peak = audibleVolume(volume);
    for (float& sample : out) {
        sample = peak * harmonics(phase);
        phase += step;
        phase -= std::floor(phase);
    }
}

void EngineNote::set(float frequency, float volume) {
    frequency_ = frequency;
    volume_ = audibleVolume(volume);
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
