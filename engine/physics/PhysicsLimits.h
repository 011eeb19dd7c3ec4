#pragma once

namespace engine {

// Where a physics value stops being large and becomes a mistake. Far beyond any level or
// vehicle, well inside what Bullet handles: its broadphase loses precision long before floats
// run out, and it drops a moving body whose box grows past about 10^6 m. Setters refuse
// values past these, and the world takes out a body that runs past them.
struct PhysicsLimits {
    // Metres: a side, radius or height of a collider, and how far a collider's centre, a
    // body's centre of mass or a hinge's anchor may sit from its object.
    static constexpr float kLargestSize = 1e4f;
    // Kilograms: a lighter body against the others makes the solver's mass ratios explode.
    static constexpr float kLightestMass = 1e-3f;
    static constexpr float kHeaviestMass = 1e6f;
    // Metres from the world's origin for a body or a collider.
    static constexpr float kFarthestPosition = 1e6f;
    // Metres per second, and radians per second for a turning body.
    static constexpr float kFastestSpeed = 1e5f;
};

} // namespace engine
