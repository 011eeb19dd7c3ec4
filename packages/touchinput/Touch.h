#pragma once

#include "engine/scene/EnumTraits.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace packages::touchinput {

// Where a finger is in its life, as seen by one frame.
enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen in the current frame. Positions are screen pixels with the
// origin at the bottom left and y up. A default-made touch is all zeros.
struct Touch {
    int32_t fingerId = 0;
    glm::vec2 position{0.0f};
    // Movement since the previous frame's touch list (zero for a touch that began).
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// True while the finger is on the glass (not ended or cancelled).
constexpr bool isDown(TouchPhase phase) { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }

} // namespace packages::touchinput

template <>
struct engine::EnumTraits<packages::touchinput::TouchPhase> {
    static constexpr std::string_view typeName = "TouchPhase";
    static constexpr std::array<std::pair<std::string_view, packages::touchinput::TouchPhase>, 5> values{{
        {"Began", packages::touchinput::TouchPhase::Began},
        {"Moved", packages::touchinput::TouchPhase::Moved},
        {"Stationary", packages::touchinput::TouchPhase::Stationary},
        {"Ended", packages::touchinput::TouchPhase::Ended},
        {"Canceled", packages::touchinput::TouchPhase::Canceled},
    }};
};
