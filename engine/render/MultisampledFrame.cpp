/*
 * Draws the world into a multisampled framebuffer and resolves it onto the window's. Each frame
 * goes beginFrame, which keeps or rebuilds the buffers for the screen size, then bindTarget before
 * the world is drawn, then finish, which leaves the window's framebuffer bound for what follows.
 * All of it, the destructor included, makes OpenGL calls and so needs the context current.
 */
#include "engine/render/MultisampledFrame.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace engine {
namespace {

// OpenGL ES 3.0 resolves samples only into a buffer of the same format: the colour takes
// the window's, with alpha or without. Desktop GL converts as it resolves.
GLenum windowColourFormat() {
    if (epoxy_is_desktop_gl()) return GL_RGBA8;
    GLint alpha = 0;
    // GL_BACK names an attachment of the default framebuffer only, so that one must be bound for
    // the query.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

} // namespace

MultisampledFrame::MultisampledFrame(int samples) : samples_(samples) {}

MultisampledFrame::~MultisampledFrame() { release(); }

bool MultisampledFrame::beginFrame(glm::ivec2 screen) {
    // After a failed make the handle is 0, so the next frame tries again even at the same size.
    if (framebuffer_ && size_ == screen) return true;
    release();
    return make(screen);
}

bool MultisampledFrame::make(glm::ivec2 size) {
    const GLenum colourFormat = windowColourFormat();
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, colourFormat, size.x, size.y);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth takes the same sample count as colour; with differing counts the framebuffer would be
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Asks about the framebuffer bound now, so it must come before the unbinding below.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    countTargetMade();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return false;
    }
    size_ = size;
    return true;
}

void MultisampledFrame::release() {
    // A handle of 0 means not made, which lets this run on a partly built set or twice in a row.
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    size_ = glm::ivec2(0);
}

void MultisampledFrame::bindTarget() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
}

void MultisampledFrame::finish() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test would cut the resolve to the last camera's rect.
    glDisable(GL_SCISSOR_TEST);
    // A multisampled resolve cannot scale, so both rectangles are the same. Only colour is copied;
    // the depth of the world stays behind.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size_.x, size_.y);
}

std::string MultisampledFrame::description() const { return fmt::format("{}x multisampling", samples_); }

} // namespace engine
