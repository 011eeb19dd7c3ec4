#pragma once

#include "engine/render/GlTexture.h"

#include <glm/vec2.hpp>

namespace engine {

// A framebuffer to draw a view into: a colour texture to sample afterwards and a depth buffer.
class GlRenderTarget {
public:
    // Throws std::runtime_error when the driver cannot make it.
    explicit GlRenderTarget(glm::ivec2 size);
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // Directs drawing into the target, over all of it.
    void bind() const;
    const GlTexture& color() const { return color_; }

private:
    GlTexture color_;
    unsigned framebuffer_ = 0;
    unsigned depth_ = 0;
};

} // namespace engine
