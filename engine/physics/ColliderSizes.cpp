/*
 * Checks collider sizes and offsets against PhysicsLimits and picks a collision margin that suits
 * a shape's thickness. Each check returns an empty string for a valid value and otherwise a
 * message that starts with the field's name.
 */
#include "engine/physics/ColliderSizes.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsLimits.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kDefaultMargin = 0.04f;
// A shape stays at least this many margins thick.
constexpr float kMarginsPerHalfExtent = 4.0f;

} // namespace

std::string ColliderSizes::positive(std::string_view field, float value) {
    // The finite test is needed because NaN compares false with everything and would pass both
    // range checks.
    if (!std::isfinite(value) || value <= 0.0f) return fmt::format("{}: {} must be above 0", field, value);
    if (value > PhysicsLimits::kLargestSize)
        return fmt::format("{}: {} is above the largest size, {} m", field, value, PhysicsLimits::kLargestSize);
    return {};
}

std::string ColliderSizes::positiveSides(std::string_view field, glm::vec3 value) {
    for (glm::length_t i = 0; i < 3; ++i)
        if (!std::isfinite(value[i]) || value[i] <= 0.0f)
            return fmt::format("{}: every side must be above 0, got [{}, {}, {}]", field, value.x, value.y, value.z);
    for (glm::length_t i = 0; i < 3; ++i)
        if (value[i] > PhysicsLimits::kLargestSize)
            return fmt::format("{}: every side must be at most {} m, got [{}, {}, {}]", field,
                               PhysicsLimits::kLargestSize, value.x, value.y, value.z);
    return {};
}

std::string ColliderSizes::offset(std::string_view field, glm::vec3 value) {
    if (bullet::isWithin(value, PhysicsLimits::kLargestSize)) return {};
    return fmt::format("{}: [{}, {}, {}] must be finite and within {} m of the object", field, value.x, value.y, value.z,
                       PhysicsLimits::kLargestSize);
}

float ColliderSizes::margin(glm::vec3 halfExtents) {
    // The thinnest side decides, since a margin that suits the long sides could swallow a thin
    // one.
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    // A smallest half extent of 0.08 gives 0.08 / 4 = 0.02; from 0.16 up the default 0.04 holds.
    return std::min(kDefaultMargin, smallest / kMarginsPerHalfExtent);
}

} // namespace engine
