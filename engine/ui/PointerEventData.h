#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

// What a pointer event tells the element it reaches. Positions are screen pixels, origin at
// the bottom left.
struct PointerEventData {
    glm::vec2 position{0.0f};
};

} // namespace engine::ui
