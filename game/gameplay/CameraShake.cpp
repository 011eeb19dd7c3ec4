/*
 * Turns the damage event of CarDamage into a countdown that update() spends by scattering the
 * camera around a stored rest position. Enabling clears the countdown and captures the rest
 * position, so both must happen before the first update. The subscription outlives a disable and
 * ends only on destruction.
 */
#include "game/gameplay/CameraShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/CarDamage.h"

namespace game {

using engine::ComponentFaults;

void CameraShake::describe(engine::TypeBuilder<CameraShake>& b) {
    b.field("camTransform", &CameraShake::camTransform)
        .runtime("shakeDuration", &CameraShake::shakeDuration)
        .field("shakeAmount", &CameraShake::shakeAmount)
        .field("decreaseFactor", &CameraShake::decreaseFactor)
        .runtime("originalPos", &CameraShake::originalPos);
}

void CameraShake::awake() {
    // With no target set, the component shakes its own object.
    if (!camTransform) camTransform = &sceneObject();
}

void CameraShake::onEnable() {
    // A hit heard while disabled still sets the countdown; clearing it here keeps that hit from
    // shaking the camera on return.
    shakeDuration = 0.0f;
    // Detached first so that enabling again does not hear each hit twice.
    CarDamage::_OnDamage.detach(this, &CameraShake::CarDamage__OnDamage);
    CarDamage::_OnDamage.attach(this, &CameraShake::CarDamage__OnDamage);
    if (const engine::SceneObject* shaken = ComponentFaults::reach(*this, camTransform, "camTransform"))
        originalPos = shaken->transform().localPosition();
}

void CameraShake::onDisable() {
    // With no shake running, the position is left untouched.
    if (shakeDuration <= 0.0f) return;
    shakeDuration = 0.0f;
    if (engine::SceneObject* shaken = camTransform.get()) shaken->transform().localPosition(originalPos);
}

void CameraShake::onDestroy() { CarDamage::_OnDamage.detach(this, &CameraShake::CarDamage__OnDamage); }

// A new hit replaces the time left instead of adding to it. Damage 9 lasts 9 s at decreaseFactor 1
// and 4.5 s at 2.
void CameraShake::CarDamage__OnDamage(float damage) { shakeDuration = damage; }

void CameraShake::update() {
    engine::SceneObject* shaken = ComponentFaults::reach(*this, camTransform, "camTransform");
    if (shakeDuration > 0.0f) {
        if (shaken) shaken->transform().localPosition(originalPos + engine::Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
    } else {
        // The last subtraction can leave the countdown below zero.
        shakeDuration = 0.0f;
        if (shaken) shaken->transform().localPosition(originalPos);
    }
}

} // namespace game
