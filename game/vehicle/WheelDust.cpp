/*
 * Turns the motion of the driven wheels into whole particles for the ParticleSystem. Each update
 * puts the wheels through tests for power, speed, dirt and cover, adds what a passing wheel has
 * earned to its entry in owed_, and emits the whole part. The entries go by wheel index, and a
 * failed test clears them, so no dust is saved up while a wheel is off the dirt. renderers_ is
 * only a reused buffer that covered fills again.
 */
#include "game/vehicle/WheelDust.h"

#include "engine/core/Time.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LiveComponents.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/CarController.h"
#include "packages/wheels/WheelController.h"

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// A slip angle past which a tyre counts as sliding sideways as hard as it can.
constexpr float kFullSideSlipDegrees = 20.0f;

} // namespace

void WheelDust::describe(engine::TypeBuilder<WheelDust>& b) {
    b.field("dirtMaterials", &WheelDust::dirtMaterials)
        .field("coverMaterials", &WheelDust::coverMaterials)
        .field("minSpeed", &WheelDust::minSpeed)
        .field("particlesPerMetre", &WheelDust::particlesPerMetre)
        .field("particlesPerSlip", &WheelDust::particlesPerSlip);
    b.check([](const WheelDust& d) -> std::string {
        if (d.minSpeed < 0.0f || d.particlesPerMetre < 0.0f || d.particlesPerSlip < 0.0f)
            return "minSpeed, particlesPerMetre and particlesPerSlip cannot be negative";
        return {};
    });
}

void WheelDust::update() {
    const CarController* car = getComponent<CarController>();
    engine::ParticleSystem* dust = getComponent<engine::ParticleSystem>();
    if (!car || !dust) {
        engine::ComponentFaults::warnOnce(*this, car ? "ParticleSystem" : "CarController", "no wheels or no particles; no dust");
        return;
    }
    // Existing debts survive; only the entries of added wheels start at 0.
    owed_.resize(car->wheels.size(), 0.0f);
    const float seconds = engine::Time::deltaTime();
    for (std::size_t i = 0; i < car->wheels.size(); ++i) {
        const wheels::WheelController* wheel = car->wheels[i].wc.get();
        const engine::Rigidbody* body = wheel ? wheel->attachedRigidbody() : nullptr;
        const float speed = body ? glm::length(body->velocity()) : 0.0f;
        // The order matters: body is null whenever wheel is, so testing it first guards the
        // dereferences after it. covered comes last because it may walk the live renderers.
        if (!car->wheels[i].power || !body || speed < minSpeed || !onDirt(*wheel) || covered(wheel->contactPoint())) {
            owed_[i] = 0.0f;
            continue;
        }
        // At 0.02 s, 10 m/s, half slip and the default rates, a frame adds 0.02 * (10 * 0.8 + 0.5
        // * 30) = 0.46. The third frame reaches 1.38, emits 1 and keeps 0.38.
        owed_[i] += seconds * (speed * particlesPerMetre + slipOf(*wheel) * particlesPerSlip);
        const float due = std::floor(owed_[i]);
        owed_[i] -= due;
        // From the tyre's lower half: a puff at the contact point would be half in the ground.
        if (due > 0.0f) dust->EmitAt(wheel->contactPoint() + wheel->up() * (0.5f * wheel->radius()), static_cast<int32_t>(due));
    }
}

bool WheelDust::onDirt(const wheels::WheelController& wheel) const {
    const engine::Collider* ground = wheel.groundCollider();
    const engine::MeshRenderer* surface = ground ? ground->sceneObject().getComponent<engine::MeshRenderer>() : nullptr;
    const engine::Material* material = surface ? surface->material.get() : nullptr;
    // A missing link anywhere from collider to material means no dirt, and the path must equal a
    // listed one exactly.
    return material && std::find(dirtMaterials.begin(), dirtMaterials.end(), material->path()) != dirtMaterials.end();
}

bool WheelDust::covered(const glm::vec3& point) {
    if (coverMaterials.empty()) return false;
    engine::LiveComponents<engine::MeshRenderer>::collect(renderers_);
    for (const engine::MeshRenderer* renderer : renderers_) {
        const engine::Material* material = renderer->material.get();
        if (!material || std::find(coverMaterials.begin(), coverMaterials.end(), material->path()) == coverMaterials.end()) continue;
        // In the renderer's own space its scale is divided out: if it is scaled by 10 along an
        // axis, a point 4 from its centre lies at 0.4, inside, and one 6 away at 0.6, outside.
        const glm::vec3 local(renderer->transform().worldToLocalMatrix() * glm::vec4(point, 1.0f));
        if (glm::all(glm::lessThanEqual(glm::abs(local), glm::vec3(0.5f)))) return true;
    }
    return false;
}

float WheelDust::slipOf(const wheels::WheelController& wheel) {
    // The stronger slip counts: forward 0.3 and side 10 degrees give max(0.3, 10 / 20) = 0.5.
    return std::clamp(std::max(std::fabs(wheel.forwardSlip()), std::fabs(wheel.sideSlip()) / kFullSideSlipDegrees), 0.0f, 1.0f);
}

} // namespace game
