#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// The kinds of pooled interface sounds; each sound controller keys its pools by it.
enum class AudioLibrary : int32_t { ButtonClick = 0 };

} // namespace game

template <>
struct engine::EnumTraits<game::AudioLibrary> {
    static constexpr std::string_view typeName = "AudioLibrary";
    static constexpr std::array<std::pair<std::string_view, game::AudioLibrary>, 1> values{{
        {"ButtonClick", game::AudioLibrary::ButtonClick},
    }};
};
