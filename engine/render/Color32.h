#pragma once

#include <glm/vec4.hpp>

#include <cstdint>

namespace engine {

// A colour of four bytes, 0-255 a channel (a palette entry).
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    // As the renderer takes it: each channel divided by 255.
    glm::vec4 toColor() const { return glm::vec4(r, g, b, a) / 255.0f; }
    friend bool operator==(const Color32&, const Color32&) = default;
};

} // namespace engine
