#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace engine::ui {

// Where content sits inside a rectangle: a text's lines, a grid's cells.
enum class TextAnchor : int32_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0 for left, 0.5 for centre, 1 for right.
constexpr float horizontalShare(TextAnchor anchor) { return static_cast<float>(static_cast<int32_t>(anchor) % 3) * 0.5f; }
// 0 for upper, 0.5 for middle, 1 for lower: the share of the free height above the content.
constexpr float fromTopShare(TextAnchor anchor) { return static_cast<float>(static_cast<int32_t>(anchor) / 3) * 0.5f; }

} // namespace engine::ui

template <>
struct engine::EnumTraits<engine::ui::TextAnchor> {
    using A = engine::ui::TextAnchor;
    static constexpr std::string_view typeName = "TextAnchor";
    static constexpr std::array<std::pair<std::string_view, A>, 9> values{{
        {"UpperLeft", A::UpperLeft}, {"UpperCenter", A::UpperCenter}, {"UpperRight", A::UpperRight},
        {"MiddleLeft", A::MiddleLeft}, {"MiddleCenter", A::MiddleCenter}, {"MiddleRight", A::MiddleRight},
        {"LowerLeft", A::LowerLeft}, {"LowerCenter", A::LowerCenter}, {"LowerRight", A::LowerRight},
    }};
};
