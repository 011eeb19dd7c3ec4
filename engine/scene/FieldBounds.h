#pragma once

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The range a number of scene data must lie in. A finite but absurd value (a mass or a size
// of 3e38) passes every type check and would only fail later, in the physics, every step:
// bounds refuse it when the scene loads, naming the field (TypeBuilder::bounds).
struct FieldBounds {
    // In float, as the fields hold them: a field's value at an edge (1e-4) is exactly the edge.
    float min = 0.0f;
    float max = 0.0f;
    // Only the size of the number is bounded; either sign is fine (a scale of -1 mirrors).
    bool eitherSign = false;

    // Where a point lies, in metres: the world is far smaller than this.
    static const FieldBounds kPosition;
    // One axis of a transform's scale.
    static const FieldBounds kScale;

    // Empty when every number of value lies within the bounds; otherwise
    // "<field>: 3e+38 is outside 0.001..1e+06" (for a list, "<field>: element 4: ...").
    template <class V>
    std::string fault(std::string_view field, const V& value) const {
        const std::string why = valueFault(value);
        return why.empty() ? why : fmt::format("{}: {}", field, why);
    }

private:
    std::string valueFault(float value) const;
    std::string valueFault(int32_t value) const;
    template <glm::length_t N>
    std::string valueFault(const glm::vec<N, float, glm::defaultp>& value) const {
        for (glm::length_t i = 0; i < N; ++i)
            if (!holds(value[i])) return outside(fmt::format("[{}]", fmt::join(&value[0], &value[0] + N, ", ")));
        return {};
    }
    template <class V>
    std::string valueFault(const std::vector<V>& values) const {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (std::string why = valueFault(values[i]); !why.empty()) return fmt::format("element {}: {}", i, why);
        return {};
    }

    bool holds(float value) const;
    // "<value> is outside <min>..<max>".
    std::string outside(std::string_view value) const;
};

} // namespace engine
