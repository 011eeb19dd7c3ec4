/*
 * Defines the two platform choices and the table that pairs each with its name for the engine's
 * enum traits.
 */
#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// Which platform a switchPlatformFunction shows its logout button on.
enum class platformSwitch : int32_t { ANDROID_ON = 0, IOS_ON = 1 };

} // namespace game

// Stands outside namespace game because C++ wants a specialization in a namespace that encloses
// its template.
template <>
struct engine::EnumTraits<game::platformSwitch> {
    static constexpr std::string_view typeName = "platformSwitch";
    static constexpr std::array<std::pair<std::string_view, game::platformSwitch>, 2> values{
        {{"ANDROID_ON", game::platformSwitch::ANDROID_ON}, {"IOS_ON", game::platformSwitch::IOS_ON}}};
};
