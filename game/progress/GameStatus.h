/*
 * Defines the three session states and the table that pairs each of them with its name for the
 * engine's enum traits.
 */
#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// State of the gameplay session.
enum class GameStatus : int32_t { InGame = 0, Pause = 1, GameOver = 2 };

} // namespace game

template <>
struct engine::EnumTraits<game::GameStatus> {
    static constexpr std::string_view typeName = "GameStatus";
    // The array size is written out, so a new state needs a row and a larger count.
    static constexpr std::array<std::pair<std::string_view, game::GameStatus>, 3> values{{
        {"InGame", game::GameStatus::InGame},
        {"Pause", game::GameStatus::Pause},
        {"GameOver", game::GameStatus::GameOver},
    }};
};
