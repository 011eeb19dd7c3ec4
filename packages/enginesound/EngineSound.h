#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace packages::enginesound {

// An engine note driven by an rpm value that the game writes every frame. Each frame,
// after every update has run, the note is worked out as a real engine sounds:
//   - pitch rises with rpm, from minPitch at idleRPM to maxPitch at maxRPM, and stays
//     within that range outside it;
//   - volume follows how hard the engine works: half from how high it revs, half from its
//     load (how fast the rpm climbs: full load at kFullLoadClimb rpm a second, eased over
//     kLoadEasing seconds), between idleVolume and maxVolume; below idle rpm the engine is
//     stopping and the note fades out with the rpm, silent at 0.
// The note sounds while the component is active and enabled and its volume is above 0; the
// trace records "engine_sound" each time it starts or stops. With an AudioSystem the note is
// heard while it sounds: a synthesised EngineNote at its pitch and volume (silent headless).
class EngineNote;

class EngineSound : public engine::Component {
public:
    // Installed by the game: while it returns true, the note is left as it is (the rpm
    // written meanwhile is heard once it returns false). Empty: the note always follows.
    static inline std::function<bool()> shouldSkipUpdate;

    static constexpr float kFullLoadClimb = 3000.0f; // rpm per second
    static constexpr float kLoadEasing = 0.15f;      // seconds

    // The engine speed the note follows; written by the game. Negative reads as 0; a value
    // that is not finite is refused (logged once) and the note stays as it was.
    float engineCurrentRPM = 0.0f;

    float idleRPM = 900.0f;
    float maxRPM = 7000.0f;
    float minPitch = 0.8f;
    float maxPitch = 2.4f;
    float idleVolume = 0.35f;
    float maxVolume = 1.0f;

    // The note as last worked out.
    float pitch = 0.0f;
    float volume = 0.0f;
    float load = 0.0f; // 0..1
    bool sounding = false;

    static void describe(engine::TypeBuilder<EngineSound>& b);

    void onEnable() override;
    void onDisable() override;
    // After every update, so the note hears the rpm the game wrote this frame.
    void lateUpdate() override;

private:
    // Works the note out from engineCurrentRPM over the given seconds of game time.
    void followRpm(float seconds);
    void setSounding(bool value);
    bool acceptableRpm() const;
    // Starts or stops the note on the audio system, when there is one.
    void setHeard(bool heard);
    void tuneNote();

    // The rpm heard last, for the climb; empty after a pause in following.
    std::optional<float> heardRpm_;
    std::shared_ptr<EngineNote> note_;
    std::uint64_t voice_ = 0; // the AudioSystem voice playing the note
};

} // namespace packages::enginesound
