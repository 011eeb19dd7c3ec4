#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>

namespace wheels {

// The air's drag on the vehicle body on this object, growing with the square of its speed:
// F = ½·airDensity·dragArea·v², against the motion, at the centre of mass, every physics
// step. dragArea is the drag coefficient times the frontal area (m²): about 0.7 for a car,
// 1–1.5 for a van, 5–6 for a truck's cab. At rest there is no force, so the body can sleep.
class AirDrag : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AirDrag>& b);

    float dragArea = 1.0f;
    float airDensity = 1.2f; // kg/m³

    // The drag force (N, world space) on a body moving at velocity.
    glm::vec3 forceAt(glm::vec3 velocity) const;

    void fixedUpdate() override;

private:
    std::string fault() const;
};

} // namespace wheels
