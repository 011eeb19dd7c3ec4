/*
 * Turns frame time into whole samples pulled from the mixer.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace engine {

void SilentAudioBackend::advance(float seconds) {
    if (!(seconds > 0.0f)) return;
    owed_ += static_cast<double>(seconds) * kSampleRate;
    // At 60 frames a second about 367.5 samples fall due, so pulls vary between 367 and 368.
    const double whole = std::floor(owed_);
    owed_ -= whole;
    buffer_.resize(static_cast<std::size_t>(whole));
    mixer_.mix(buffer_, kSampleRate);
}

} // namespace engine
