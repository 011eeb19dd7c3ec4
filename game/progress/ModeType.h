#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// The kind of a game mode. Not the mode number: that is a position in the per-mode tables.
enum class ModeType : int32_t { None = 0, CareerMode = 1, TimeTrialMode = 2 };

} // namespace game

template <>
struct engine::EnumTraits<game::ModeType> {
    static constexpr std::string_view typeName = "ModeType";
    static constexpr std::array<std::pair<std::string_view, game::ModeType>, 3> values{{
        {"None", game::ModeType::None},
        {"CareerMode", game::ModeType::CareerMode},
        {"TimeTrialMode", game::ModeType::TimeTrialMode},
    }};
};
