#include "engine/physics/ColliderSizes.h"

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
    if (std::isfinite(value) && value > 0.0f) return {};
    return fmt::format("{}: {} must be above 0", field, value);
}

std::string ColliderSizes::positiveSides(std::string_view field, glm::vec3 value) {
    for (glm::length_t i = 0; i < 3; ++i)
        if (!std::isfinite(value[i]) || value[i] <= 0.0f)
            return fmt::format("{}: every side must be above 0, got [{}, {}, {}]", field, value.x, value.y, value.z);
    return {};
}

float ColliderSizes::margin(glm::vec3 halfExtents) {
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    return std::min(kDefaultMargin, smallest / kMarginsPerHalfExtent);
}

} // namespace engine
