#pragma once

#include "engine/audio/AudioStream.h"

#include <atomic>
#include <span>

namespace packages::enginesound {

// The synthesised engine note: the firing frequency and its first kHarmonics harmonics, the
// n-th at 1/n of the fundamental's strength (a bright, buzzy tone, as cylinders firing are).
// The main thread sets frequency and volume; the audio thread renders, gliding the volume
// over each buffer so a change never clicks.
class EngineNote : public engine::AudioStream {
public:
    static constexpr int kHarmonics = 6;
    static constexpr int kCylinders = 4; // a four-stroke engine fires kCylinders / 2 times a turn

    // Fires per second at rpm.
    static float firingFrequency(float rpm);
    // The note's fundamental: the firing frequency at idle, carried up by the engine's pitch
    // curve (pitch / minPitch), so the tuning that shapes the note also shapes what is heard.
    static float frequency(float idleRPM, float minPitch, float pitch);
    // Writes the note into out and advances phase (in turns of the fundamental, 0..1).
    // volume is the peak the note reaches, held to 0..1. A fundamental so high that its top
    // harmonic would pass half the sample rate sounds at the highest one that does not (the
    // pitch curve may ask for any height); one that is not a number above 0 holds still.
    static void synthesise(std::span<float> out, int sampleRate, float frequency, float volume, double& phase);

    void set(float frequency, float volume);
    void render(std::span<float> out, int sampleRate) override;

private:
    std::atomic<float> frequency_{0.0f};
    std::atomic<float> volume_{0.0f};
    float heardVolume_ = 0.0f; // audio thread only
    double phase_ = 0.0;       // audio thread only
};

} // namespace packages::enginesound
