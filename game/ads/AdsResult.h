#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// What a banner show's callback hears: Finished when the player opened the banner's content,
// Skipped when there was no banner to show or its content closed. Nothing reports Failed.
enum class AdsResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };

} // namespace game

template <>
struct engine::EnumTraits<game::AdsResult> {
    static constexpr std::string_view typeName = "AdsResult";
    static constexpr std::array<std::pair<std::string_view, game::AdsResult>, 3> values{{
        {"Failed", game::AdsResult::Failed},
        {"Skipped", game::AdsResult::Skipped},
        {"Finished", game::AdsResult::Finished},
    }};
};
