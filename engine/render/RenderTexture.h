#pragma once

#include <glm/vec2.hpp>

#include <memory>

namespace engine {

class GlRenderTarget;

// An image the renderer draws a view into (a reflection), then samples when drawing the
// scene. It holds nothing on the graphics card until the renderer first draws into it, so it
// costs nothing headless.
class RenderTexture {
public:
    explicit RenderTexture(glm::ivec2 size);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Pixels, each side at least 1.
    glm::ivec2 size() const { return size_; }
    // True once a view has been drawn into it.
    bool drawn() const { return target_ != nullptr; }

private:
    friend class RenderSystem;

    glm::ivec2 size_;
    std::unique_ptr<GlRenderTarget> target_;
};

} // namespace engine
