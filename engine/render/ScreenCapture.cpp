#include "engine/render/ScreenCapture.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine {

ScreenCapture ScreenCapture::read(glm::ivec2 size) {
    ScreenCapture capture;
    capture.size = size;
    const auto row = static_cast<std::size_t>(size.x) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    capture.rgba.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y)
        std::memcpy(capture.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row);
    // The frame is opaque whatever alpha the surfaces wrote.
    for (std::size_t i = 3; i < capture.rgba.size(); i += 4) capture.rgba[i] = 255;
    return capture;
}

glm::u8vec4 ScreenCapture::pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

std::string ScreenCapture::writePng(const std::filesystem::path& file) const {
    if (size.x <= 0 || size.y <= 0) return "nothing was drawn";
    if (!stbi_write_png(file.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4))
        return fmt::format("cannot write {}", file.string());
    return {};
}

} // namespace engine
