#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace game {

// On the in-play camera (or an object that moves it): each hit of the vehicle shakes
// camTransform for as many seconds as the hit's amount, within a radius of shakeAmount.
// While not shaking it pins camTransform to its rest position.
class CameraShake : public engine::Component {
public:
    engine::Ref<engine::SceneObject> camTransform;
    float shakeDuration = 0.0f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    glm::vec3 originalPos{0.0f};

    static void describe(engine::TypeBuilder<CameraShake>& b);

    void awake() override;
    void onEnable() override;
    // Switched off mid-shake (the player changed cameras), the camera goes back to rest, so the
    // next enable takes its true rest, not a shaken place.
    void onDisable() override;
    void onDestroy() override;
    void update() override;

    void CarDamage__OnDamage(float damage);
};

} // namespace game
