/*
 * Pushes tuning values to a list of wheels. applyChanges pairs each value with its apply method,
 * applyIfChanged decides whether to call it, and the method checks the value with accepted before
 * forEachWheel touches a wheel. The state lives in the caller: a Tunable refers to the caller's
 * own fields, and the applied copy is written only when the method returns true.
 */
#include "game/vehicle/WheelTuning.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "packages/wheels/WheelController.h"

#include <cmath>

namespace game {

namespace {

using engine::ComponentFaults;

// A wheel property and what the wheels take of it: any number, or only one above 0.
struct Property {
    // Serves both as the subject given to warnOnce and as the words put into its message.
    const char* name;
    bool positive;
};
constexpr Property kRadius{"tyre radius", true};
constexpr Property kSpringLength{"spring length", true};
constexpr Property kSpringForce{"spring force", true};
// An offset may be 0 or negative; only NaN and the infinities are refused.
constexpr Property kOffset{"rim offset", false};

// True when the wheels can take value; otherwise it is logged once for this component.
bool accepted(const engine::Component& owner, const Property& property, float value) {
    if (std::isfinite(value) && (!property.positive || value > 0.0f)) return true;
    ComponentFaults::warnOnce(owner, property.name, "refused a {} of {}; the wheels keep theirs", property.name, value);
    return false;
}

// Calls f on each listed wheel that is still there.
template <class F>
void forEachWheel(const engine::Component& owner, const WheelTuning::Wheels& wheels, F&& f) {
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (wheels::WheelController* wheel = ComponentFaults::reach(owner, wheels[i], {"Wc", i})) f(*wheel);
}

// Applies the value when it changed since last applied; a refused value stays unapplied.
template <class F>
void applyIfChanged(const WheelTuning::Tunable& value, F&& apply) {
    // Only live is compared, and exactly. A physical value that moved because of another setting
    // does not reach the wheels until live itself changes.
    if (value.live == value.applied) return;
    // A refused value is tried again on each later call, since applied still differs from live.
    if (apply(value.physical)) value.applied = value.live;
}

} // namespace

void WheelTuning::applyChanges(const engine::Component& owner, const Wheels& wheels, Tunable radius,
                               Tunable springLength, Tunable springStrength, Tunable wheelOffset) {
    // The four are independent: a refused radius does not hold back the spring length.
    applyIfChanged(radius, [&](float r) { return applyRadius(owner, wheels, r, true); });
    applyIfChanged(springLength, [&](float l) { return applySpringLength(owner, wheels, l); });
    applyIfChanged(springStrength, [&](float f) { return applySpringForce(owner, wheels, f); });
    applyIfChanged(wheelOffset, [&](float o) { return applyOffset(owner, wheels, o); });
}

bool WheelTuning::applyRadius(const engine::Component& owner, const Wheels& wheels, float radius, bool reinit) {
    if (!accepted(owner, kRadius, radius)) return false;
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) {
        wheel.radius(radius);
        // The new radius is set before Recompute and Restart, so that both run with it.
        // radiusChanger passes false from awake.
        if (reinit) {
            wheel.Recompute();
            wheel.Restart();
        }
        if (engine::SceneObject* visual = wheel.visual().get()) visual->transform().localScale(glm::vec3(radius));
    });
    // True says that the value was fit, not that a wheel took it: an empty list also gives true,
    // and the value then counts as applied.
    return true;
}

bool WheelTuning::applySpringLength(const engine::Component& owner, const Wheels& wheels, float length) {
    if (!accepted(owner, kSpringLength, length)) return false;
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) { wheel.springLength(length); });
    return true;
}

bool WheelTuning::applySpringForce(const engine::Component& owner, const Wheels& wheels, float force) {
    if (!accepted(owner, kSpringForce, force)) return false;
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) { wheel.springMaxForce(force); });
    return true;
}

bool WheelTuning::applyOffset(const engine::Component& owner, const Wheels& wheels, float offset) {
    if (!accepted(owner, kOffset, offset)) return false;
    forEachWheel(owner, wheels, [&](wheels::WheelController& wheel) { wheel.rimOffset(offset); });
    return true;
}

} // namespace game
