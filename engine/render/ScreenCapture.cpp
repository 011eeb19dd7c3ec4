#include "engine/render/ScreenCapture.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstring>
#include <optional>

namespace engine {
namespace {

// The frame of a multisampled framebuffer resolved into one of one sample a pixel, read from
// while it lives: OpenGL ES 3.0 cannot read a multisampled framebuffer's pixels, and desktop GL
// is given the same resolve so both read alike.
class ResolvedFrame {
public:
    explicit ResolvedFrame(glm::ivec2 size) {
        GLint drawn = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
        drawn_ = static_cast<GLuint>(drawn);
        scissored_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        // A resolve needs the formats alike on GLES: a frame without alpha goes into RGB8.
        glRenderbufferStorage(GL_RENDERBUFFER, hasAlpha() ? GL_RGBA8 : GL_RGB8, size.x, size.y);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn_);
        // The scissor test would cut the copy to the last camera's rect.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    }
    ~ResolvedFrame() {
        glBindFramebuffer(GL_FRAMEBUFFER, drawn_);
        if (scissored_) glEnable(GL_SCISSOR_TEST);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
    }
    ResolvedFrame(const ResolvedFrame&) = delete;
    ResolvedFrame& operator=(const ResolvedFrame&) = delete;

private:
    bool hasAlpha() const {
        GLint alpha = 0;
        const GLenum attachment = drawn_ == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        return alpha > 0;
    }

    GLuint drawn_ = 0;
    bool scissored_ = false;
    GLuint colour_ = 0;
    GLuint framebuffer_ = 0;
};

bool multisampled() {
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    return sampleBuffers > 0;
}

} // namespace

ScreenCapture ScreenCapture::read(glm::ivec2 size) {
    ScreenCapture capture;
    capture.size = size;
    const auto row = static_cast<std::size_t>(size.x) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
    std::optional<ResolvedFrame> resolved;
    if (multisampled()) resolved.emplace(size);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    resolved.reset();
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
