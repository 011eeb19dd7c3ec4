#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Component;
}
namespace wheels {
class WheelController;
}

namespace game {

// What both tuning components do to their wheels: four normalised values, each applied to
// every wheel in the frame it changes (compared with the value last applied), and only the
// property that changed. The two components differ in how a value becomes a physical one.
//
// A physical value the wheels cannot take (not a number, or a radius, spring length or
// spring force of 0 or less) is refused before it reaches any wheel or visual, logged once
// per component, and the wheels keep what they have; the value counts as not applied, so
// a later good value is applied as usual. A wheel of the list that is gone is skipped
// (logged once) and the others are tuned.
class WheelTuning {
public:
    using Wheels = std::vector<engine::Ref<wheels::WheelController>>;

    // A normalised value, its copy as last applied, and the physical value it gives now.
    struct Tunable {
        const float& live;
        float& applied;
        float physical;
    };

    // The per-frame check, in this order: radius (which also re-initialises every wheel),
    // spring length, spring strength, wheel offset. Each applies only when its value differs
    // from the one last applied.
    static void applyChanges(const engine::Component& owner, const Wheels& wheels, Tunable radius,
                             Tunable springLength, Tunable springStrength, Tunable wheelOffset);

    // Tyre radius with the visual model scaled to (r, r, r); reinit recomputes and restarts.
    // Each returns false when it refused the value.
    static bool applyRadius(const engine::Component& owner, const Wheels& wheels, float radius, bool reinit);
    static bool applySpringLength(const engine::Component& owner, const Wheels& wheels, float length);
    static bool applySpringForce(const engine::Component& owner, const Wheels& wheels, float force);
    static bool applyOffset(const engine::Component& owner, const Wheels& wheels, float offset);
};

} // namespace game
