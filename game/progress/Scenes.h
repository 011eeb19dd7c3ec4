#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// The scenes of the app. A scene is loaded by its enumerator's name ("GamePlay").
enum class Scenes : int32_t { Splash = 0, MainMenu = 1, Environment = 2, GamePlay = 3 };

} // namespace game

template <>
struct engine::EnumTraits<game::Scenes> {
    static constexpr std::string_view typeName = "Scenes";
    static constexpr std::array<std::pair<std::string_view, game::Scenes>, 4> values{{
        {"Splash", game::Scenes::Splash},
        {"MainMenu", game::Scenes::MainMenu},
        {"Environment", game::Scenes::Environment},
        {"GamePlay", game::Scenes::GamePlay},
    }};
};
