#include "engine/render/GlTexture.h"

#include <epoxy/gl.h>

namespace engine {

GlTexture::GlTexture(glm::ivec2 size, const uint8_t* rgba, Use use) : size_(size) {
    const bool picture = rgba && use == Use::Picture;
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Bilinear within the nearest mip level: blending two levels as well costs a software
    // rasterizer some 8 ms a frame over a textured level, for a seam between levels that the
    // levels' noisy textures hide.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, picture ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, picture ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, picture ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if (picture) glGenerateMipmap(GL_TEXTURE_2D);
}

void GlTexture::replace(const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

GlTexture::~GlTexture() { glDeleteTextures(1, &id_); }

void GlTexture::bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

} // namespace engine
