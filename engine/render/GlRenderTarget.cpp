/*
 * Builds a framebuffer from a colour texture and a depth renderbuffer, then directs drawing into
 * it through bind(). The texture is made without pixels, so it clamps at its edges and has no
 * mipmaps.
 */
#include "engine/render/GlRenderTarget.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace engine {

GlRenderTarget::GlRenderTarget(glm::ivec2 size) : color_(size, nullptr) {
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id(), 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The destructor does not run when a constructor throws, so both names are deleted here;
        // color_ is already complete and frees itself.
        glDeleteRenderbuffers(1, &depth_);
        glDeleteFramebuffers(1, &framebuffer_);
        throw std::runtime_error("the driver cannot draw into a texture of this size");
    }
}

GlRenderTarget::~GlRenderTarget() {
    glDeleteRenderbuffers(1, &depth_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void GlRenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, color_.size().x, color_.size().y);
}

} // namespace engine
