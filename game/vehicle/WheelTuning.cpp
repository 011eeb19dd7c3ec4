#include "game/vehicle/WheelTuning.h"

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

} // namespace

void WheelTuning::applyChanges(const Wheels& wheels, Tunable radius, Tunable springLength, Tunable springStrength,
                               Tunable wheelOffset) {
    if (changed(radius)) applyRadius(wheels, radius.physical, true);
    if (changed(springLength)) applySpringLength(wheels, springLength.physical);
    if (changed(springStrength)) applySpringForce(wheels, springStrength.physical);
    if (changed(wheelOffset)) applyOffset(wheels, wheelOffset.physical);
}

void WheelTuning::applyRadius(const Wheels& wheels, float radius, bool reinit) {
    for (const auto& wheel : wheels) {
        wheel->radius(radius);
        if (reinit) {
            wheel->Recompute();
            wheel->Restart();
        }
        if (engine::SceneObject* visual = wheel->visual().get()) visual->transform().localScale(glm::vec3(radius));
    }
}

void WheelTuning::applySpringLength(const Wheels& wheels, float length) {
    for (const auto& wheel : wheels) wheel->springLength(length);
}

void WheelTuning::applySpringForce(const Wheels& wheels, float force) {
    for (const auto& wheel : wheels) wheel->springMaxForce(force);
}

void WheelTuning::applyOffset(const Wheels& wheels, float offset) {
    for (const auto& wheel : wheels) wheel->rimOffset(offset);
}

} // namespace game
