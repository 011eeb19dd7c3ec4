#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace packages::touchinput {

// The input axes the controls drive, each from -1 to 1: "Horizontal" steers (negative is
// left), "Vertical" is the throttle (negative is reverse).
enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
inline constexpr std::size_t kAxisCount = 2;

constexpr std::size_t indexOf(Axis axis) { return static_cast<std::size_t>(axis); }

} // namespace packages::touchinput

template <>
struct engine::EnumTraits<packages::touchinput::Axis> {
    static constexpr std::string_view typeName = "Axis";
    static constexpr std::array<std::pair<std::string_view, packages::touchinput::Axis>, 2> values{{
        {"Horizontal", packages::touchinput::Axis::Horizontal},
        {"Vertical", packages::touchinput::Axis::Vertical},
    }};
};
