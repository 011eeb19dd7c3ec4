/*
 * Tests numbers against a range that includes both edges and words the refusal; an empty string
 * means the value fits.
 */
#include "engine/scene/FieldBounds.h"

#include <cmath>

namespace engine {

const FieldBounds FieldBounds::kPosition{-1e5f, 1e5f};
// A scale of -1 has size 1 and passes, while 0 lies below 1e-4 and is refused.
const FieldBounds FieldBounds::kScale{1e-4f, 1e4f, true};

std::string FieldBounds::valueFault(float value) const {
    return holds(value) ? std::string() : outside(fmt::format("{}", value));
}

std::string FieldBounds::valueFault(int32_t value) const {
    return holds(static_cast<float>(value)) ? std::string() : outside(fmt::format("{}", value));
}

bool FieldBounds::holds(float value) const {
    const float size = eitherSign ? std::fabs(value) : value;
    // NaN fails both comparisons, so it is refused too.
    return size >= min && size <= max;
}

std::string FieldBounds::outside(std::string_view value) const {
    return fmt::format("{} is outside {}..{}{}", value, min, max, eitherSign ? " (either sign)" : "");
}

} // namespace engine
