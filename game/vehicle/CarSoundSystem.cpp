/*
 * Each frame turns the controller's carRpm into the rpm that the engine sound plays. The
 * finish-line event clears en, which moves update from following the controller to fading the
 * sound out; nothing in this class sets en again. The controller and the sound are looked up every
 * frame, and either may be absent.
 */
#include "game/vehicle/CarSoundSystem.h"

#include "engine/core/Time.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/FinishDedect.h"
#include "game/vehicle/CarController.h"
#include "packages/enginesound/EngineSound.h"

#include <algorithm>
#include <cmath>

namespace game {

void CarSoundSystem::describe(engine::TypeBuilder<CarSoundSystem>& b) {
    b.field("CControl", &CarSoundSystem::CControl)
        .field("RC", &CarSoundSystem::RC)
        .field("accelerationSpeed", &CarSoundSystem::accelerationSpeed)
        .field("maxRPM", &CarSoundSystem::maxRPM)
        .field("idle", &CarSoundSystem::idle)
        .runtime("rpm", &CarSoundSystem::rpm)
        .runtime("en", &CarSoundSystem::en)
        .staticField("SFX", &CarSoundSystem::SFX);
}

void CarSoundSystem::awake() { instance = this; }

void CarSoundSystem::start() { rpm = idle; }

// Attached here and detached in onDisable with the same pair of arguments, so a disabled component
// does not receive the event.
void CarSoundSystem::onEnable() { FinishDedect::_OnFinishLine.attach(this, &CarSoundSystem::FinishDedect__OnFinishLine); }

void CarSoundSystem::onDisable() { FinishDedect::_OnFinishLine.detach(this, &CarSoundSystem::FinishDedect__OnFinishLine); }

void CarSoundSystem::FinishDedect__OnFinishLine() { en = false; }

void CarSoundSystem::update() {
    const CarController* control = engine::ComponentFaults::reach(*this, CControl, "CControl");
    packages::enginesound::EngineSound* sound = engine::ComponentFaults::reach(*this, RC, "RC");
    // Tested before en, so a garage vehicle is silenced whether or not the finish has been
    // reached.
    if (control && control->garageMode) {
        if (sound) sound->sceneObject().setActive(false);
        return;
    }
    if (en) {
        if (!control) return;
        // Below idle gives idle; otherwise above the maximum gives the maximum.
        float r = std::fabs(control->carRpm) * accelerationSpeed;
        // With the default settings carRpm 0 gives 900, 5 gives 5000 and 8 is cut from 8000 to
        // 7000.
        r = r < idle ? idle : std::min(r, maxRPM);
        rpm = r;
        if (sound) sound->engineCurrentRPM = r;
        return;
    }
    if (!sound) return;
    // Capping k at 1 keeps a very long frame from pushing the rpm below zero. A frame of 0.02 s
    // takes off 2 percent.
    const float k = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    sound->engineCurrentRPM += (0.0f - sound->engineCurrentRPM) * k;
}

} // namespace game
