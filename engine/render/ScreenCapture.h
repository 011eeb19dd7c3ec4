#pragma once

#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The pixels of a frame, read back from the framebuffer being drawn.
struct ScreenCapture {
    glm::ivec2 size{0, 0};
    // RGBA, 4 bytes a pixel, rows from the top of the screen down (as image files hold them).
    std::vector<uint8_t> rgba;

    // Reads the bound framebuffer's back buffer (what the frame drew before it is shown); a
    // multisampled one is resolved to one sample a pixel first.
    static ScreenCapture read(glm::ivec2 size);
    // The pixel at x right, y down from the top left corner.
    glm::u8vec4 pixel(int x, int y) const;
    // Writes a PNG file; returns what went wrong, or empty.
    std::string writePng(const std::filesystem::path& file) const;
};

} // namespace engine
