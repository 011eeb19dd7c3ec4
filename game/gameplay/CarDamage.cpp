/*
 * Filters collisions down to hard hits on the damage collider, adds them to a static total and
 * raises the amount for listeners such as CameraShake.
 */
#include "game/gameplay/CarDamage.h"

#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

void CarDamage::describe(engine::TypeBuilder<CarDamage>& b) {
    b.field("LevelBonus", &CarDamage::LevelBonus).staticField("carDamage", &CarDamage::carDamage);
}

// The total is static and would otherwise carry over from the previous vehicle.
void CarDamage::start() { carDamage = 0.0f; }

float CarDamage::damageOf(float speed) {
    // The default rounding mode sends halves to the even neighbour: 8.5 gives 8, 9.5 gives 10.
    const float amount = std::nearbyint(speed);
    // The threshold applies after rounding: 7.5 becomes 8 and counts, 7.4 becomes 7 and gives 0.
    return amount < kLeastDamage ? 0.0f : amount;
}

void CarDamage::onCollisionEnter(const engine::Collision& collision) {
    if (collision.contacts.empty()) return;
    // Only the first contact decides which collider was hit; front() needs the empty check above.
    const engine::SceneObject* own = collision.contacts.front().thisCollider;
    if (!own || own->name() != kDamageCollider) return;
    const float amount = damageOf(glm::length(collision.relativeVelocity));
    if (amount == 0.0f) return;
    carDamage += amount;
    if (_OnDamage.hasListeners()) _OnDamage.raise(amount);
}

} // namespace game
