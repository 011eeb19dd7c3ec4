#include "game/vehicle/WheelTuning.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "packages/wheels/WheelController.h"

namespace game {

namespace {

// True (and the applied copy brought up to date) when the value changed since last applied.
bool changed(const WheelTuning::Tunable& value) {
    if (value.live == value.applied) return false;
    value.applied = value.live;
    return true;
}

// Calls f on each listed wheel that is still there.
template <class F>
void forEachWheel(const engine::Component& owner, const WheelTuning::Wheels& wheels, F&& f) {
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (wheels::WheelController* wheel = engine::ComponentFaults::reach(owner, wheels[i], {"Wc", i})) f(*wheel);
}

} // namespace

void WheelTuning::applyChanges(const engine::Component& owner, const Wheels& wheels, Tunable radius,
                               Tunable springLength, Tunable springStrength, Tunable wheelOffset) {
    if (changed(radius)) applyRadius(owner, wheels, radius.physical, true);
    if (changed(springLength)) applySpringLength(owner, wheels, springLength.physical);
    if (changed(springStrength)) applySpringForce(owner, wheels, springStrength.physical);
    if (changed(wheelOffset)) applyOffset(owner, wheels, wheelOffset.physical);
}

void WheelTuning::applyRadius(const engine::Component& owner, const Wheels& wheels, float radius, bool reinit) {
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) {
        wheel.radius(radius);
        if (reinit) {
            wheel.Recompute();
            wheel.Restart();
        }
        if (engine::SceneObject* visual = wheel.visual().get()) visual->transform().localScale(glm::vec3(radius));
    });
}

void WheelTuning::applySpringLength(const engine::Component& owner, const Wheels& wheels, float length) {
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) { wheel.springLength(length); });
}

void WheelTuning::applySpringForce(const engine::Component& owner, const Wheels& wheels, float force) {
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) { wheel.springMaxForce(force); });
}

void WheelTuning::applyOffset(const engine::Component& owner, const Wheels& wheels, float offset) {
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) { wheel.rimOffset(offset); });
}

} // namespace game
