/*
 * Checks the drag settings, then each physics step turns the body's current velocity into a force
 * and hands it to the Rigidbody.
 */
#include "packages/wheels/AirDrag.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace wheels {

void AirDrag::describe(engine::TypeBuilder<AirDrag>& b) {
    b.field("dragArea", &AirDrag::dragArea);
    b.field("airDensity", &AirDrag::airDensity);
    b.check([](const AirDrag& a) { return a.fault(); });
}

std::string AirDrag::fault() const {
    for (const auto& [name, value] : {std::pair{"dragArea", dragArea}, std::pair{"airDensity", airDensity}})
        if (!std::isfinite(value) || value < 0.0f) return fmt::format("{}: {} is not a number of 0 or more", name, value);
    return {};
}

glm::vec3 AirDrag::forceAt(glm::vec3 velocity) const {
    // Length times velocity squares the speed and keeps its direction: 20 m/s with the default
    // settings gives 240 N backwards.
    return -0.5f * airDensity * dragArea * glm::length(velocity) * velocity;
}

void AirDrag::fixedUpdate() {
    if (engine::Rigidbody* body = getComponent<engine::Rigidbody>()) body->AddForce(forceAt(body->velocity()));
}

} // namespace wheels
