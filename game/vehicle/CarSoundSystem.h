#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace packages::enginesound {
class EngineSound;
}

namespace game {

class CarController;

// Feeds the vehicle's engine sound from the controller's engine-speed figure, clamped
// between idle and maximum rpm; after the finish line the note winds down to nothing. A
// garage vehicle's engine sound stays off.
class CarSoundSystem : public engine::Component {
public:
    // The most recently created one (a respawned vehicle takes it over).
    static inline engine::Ref<CarSoundSystem> instance;
    static inline bool SFX = false;

    engine::Ref<CarController> CControl;
    engine::Ref<packages::enginesound::EngineSound> RC;
    float accelerationSpeed = 1000.0f;
    float maxRPM = 7000.0f;
    float idle = 900.0f;
    float rpm = 0.0f;
    bool en = true;

    static void describe(engine::TypeBuilder<CarSoundSystem>& b);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void FinishDedect__OnFinishLine();
};

} // namespace game
