/*
 * Turns an engine's rpm into pitch, load and volume, and plays them as a synthesised note. Each
 * late update passes through followRpm, which computes the values, starts or stops the voice
 * through setSounding and then retunes the note. A note object exists only while the engine sounds
 * and an audio system is present. The load depends on the rpm of the previous update, so that
 * memory is cleared whenever updates have been interrupted.
 */
#include "packages/enginesound/EngineSound.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/SceneObject.h"
#include "packages/enginesound/EngineNote.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace packages::enginesound {
namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Returns the complaint, or an empty string when the tuning holds. These rules keep the divisors
// in followRpm and in the note's frequency above 0; the negated comparisons refuse NaN too.
std::string checkTuning(const EngineSound& s) {
    if (!(s.idleRPM > 0.0f)) return "idleRPM must be above 0";
    if (!(s.maxRPM > s.idleRPM)) return "maxRPM must be above idleRPM";
    if (!(s.minPitch > 0.0f && s.maxPitch >= s.minPitch)) return "pitches must be above 0, maxPitch at least minPitch";
    if (!(s.idleVolume >= 0.0f && s.maxVolume >= s.idleVolume && s.maxVolume <= 1.0f))
        return "volumes must lie in 0..1, maxVolume at least idleVolume";
    return {};
}

} // namespace

void EngineSound::describe(engine::TypeBuilder<EngineSound>& b) {
    b.field("idleRPM", &EngineSound::idleRPM)
        .field("maxRPM", &EngineSound::maxRPM)
        .field("minPitch", &EngineSound::minPitch)
        .field("maxPitch", &EngineSound::maxPitch)
        .field("idleVolume", &EngineSound::idleVolume)
        .field("maxVolume", &EngineSound::maxVolume)
        .runtime("engineCurrentRPM", &EngineSound::engineCurrentRPM)
        .runtime("pitch", &EngineSound::pitch)
        .runtime("volume", &EngineSound::volume)
        .runtime("load", &EngineSound::load)
        .runtime("sounding", &EngineSound::sounding)
        .check(checkTuning);
}

// A step of 0 seconds sets pitch and volume at once but leaves the load as it was.
void EngineSound::onEnable() {
    heardRpm_.reset();
    followRpm(0.0f);
}

void EngineSound::onDisable() { setSounding(false); }

void EngineSound::lateUpdate() {
    if (shouldSkipUpdate && shouldSkipUpdate()) {
        // The climb is measured afresh afterwards, not across the time the note stood still.
        heardRpm_.reset();
        return;
    }
    followRpm(engine::Time::deltaTime());
}

// A refused rpm leaves pitch, volume, load and the sounding state at their last values.
bool EngineSound::acceptableRpm() const {
    if (std::isfinite(engineCurrentRPM)) return true;
    engine::ComponentFaults::warnOnce(*this, "engineCurrentRPM", "refused an rpm of {}", engineCurrentRPM);
    return false;
}

void EngineSound::followRpm(float seconds) {
    if (!acceptableRpm()) return;
    const float rpm = std::max(engineCurrentRPM, 0.0f);
    // The place between idle and top rpm: with 1000 and 5000, an rpm of 3000 gives 0.5. Below idle
    // it stays 0.
    const float rev = std::clamp((rpm - idleRPM) / (maxRPM - idleRPM), 0.0f, 1.0f);
    pitch = lerp(minPitch, maxPitch, rev);

    // Needs an earlier rpm and a step above 0, which is divided by below.
    if (heardRpm_ && seconds > 0.0f) {
        // Only climbing counts as load; a steady or falling rpm gives 0, towards which load then
        // eases. The clamp on the easing share keeps a long frame from overshooting.
        const float climbLoad = std::clamp((rpm - *heardRpm_) / seconds / kFullLoadClimb, 0.0f, 1.0f);
        load += (climbLoad - load) * std::clamp(seconds / kLoadEasing, 0.0f, 1.0f);
    }
    heardRpm_ = rpm;

    // Fades the note out below idle. With volumes 0.2 to 1, idle 1000 and no load, 500 rpm gives
    // 0.5 * 0.2 = 0.1, and 0 rpm gives silence, which stops the voice.
    const float running = std::clamp(rpm / idleRPM, 0.0f, 1.0f);
    volume = running * lerp(idleVolume, maxVolume, 0.5f * rev + 0.5f * load);
    setSounding(isActiveAndEnabled() && volume > 0.0f);
    tuneNote();
}

// With idleRPM 900 the note fires at 900 / 60 * 2 = 30 Hz, and a pitch of twice minPitch raises
// that to 60 Hz.
void EngineSound::tuneNote() {
    if (note_) note_->set(EngineNote::frequency(idleRPM, minPitch, pitch), volume);
}

// Without an audio system no note is made, though sounding and the trace still follow the rpm.
void EngineSound::setHeard(bool heard) {
    auto* audio = engine::Engine::current().get<engine::AudioSystem>();
    if (!audio) return;
    if (heard) {
        note_ = std::make_shared<EngineNote>();
        // Tuned before play, because a new note starts with frequency and volume 0.
        tuneNote();
        voice_ = audio->play(note_);
        return;
    }
    audio->stop(voice_);
    voice_ = 0;
    note_.reset();
}

// Acts on changes only, so calling it every frame neither restarts the voice nor repeats the trace
// record.
void EngineSound::setSounding(bool value) {
    if (sounding == value) return;
    sounding = value;
    setHeard(sounding);
    engine::Engine::current().trace().record("engine_sound", {{"object", sceneObject().path()},
                                                              {"sounding", sounding},
                                                              {"rpm", engineCurrentRPM},
                                                              {"pitch", pitch},
                                                              {"volume", volume}});
}

} // namespace packages::enginesound
