/*
 * Drives the effect from a single clock, age, which update() advances and which decides both the
 * scale and the moment of removal.
 */
#include "game/gameplay/BurstMotion.h"

#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace game {

void BurstMotion::describe(engine::TypeBuilder<BurstMotion>& b) {
    b.field("life", &BurstMotion::life)
        .field("riseSpeed", &BurstMotion::riseSpeed)
        .field("spinSpeed", &BurstMotion::spinSpeed)
        .runtime("age", &BurstMotion::age);
    // update() divides by life, so zero must be refused here.
    b.check([](const BurstMotion& m) -> std::string { return m.life > 0.0f ? "" : "life must be above 0 s"; });
}

// The shrink multiplies this captured size, so an object placed at another scale keeps its
// proportions.
void BurstMotion::start() { startScale_ = transform().localScale(); }

void BurstMotion::update() {
    const float dt = engine::Time::deltaTime();
    age += dt;
    if (age >= life) {
        engine::Engine::current().destroy(sceneObject());
        return;
    }
    engine::Transform& t = transform();
    t.position(t.position() + glm::vec3(0.0f, riseSpeed * dt, 0.0f));
    // Multiplying the turn on the left applies it about the world's axis, not the object's own.
    t.rotation(glm::angleAxis(glm::radians(spinSpeed * dt), glm::vec3(0.0f, 1.0f, 0.0f)) * t.rotation());
    // Full size for the first half of its life, then down to nothing.
    const float remaining = std::clamp(2.0f * (1.0f - age / life), 0.0f, 1.0f);
    // With life 2.5, the factor is 1 up to age 1.25 and 0.5 at age 1.875.
    t.localScale(startScale_ * remaining);
}

} // namespace game
