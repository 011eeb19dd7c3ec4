#pragma once

#include <glm/vec2.hpp>

#include <memory>

namespace engine {

class GlProgram;
class GlRenderTarget;

// Anti-aliasing after drawing, for a window without samples: the world is drawn into a target
// of the screen's size, then copied to the window with its edges smoothed in the manner of FXAA
// (a pixel on an edge is blended with the frame along the edge, never across it). Six reads a
// pixel; on a software rasteriser that is a few milliseconds a frame at 1280 x 720, where four
// samples a pixel cost several times more. Needs a current GL context.
class PostProcessAntiAliasing {
public:
    PostProcessAntiAliasing();
    ~PostProcessAntiAliasing();
    PostProcessAntiAliasing(const PostProcessAntiAliasing&) = delete;
    PostProcessAntiAliasing& operator=(const PostProcessAntiAliasing&) = delete;

    // Makes the target the screen's size (again, when the size changed). False when the
    // driver cannot make it (the frame is drawn without the pass then).
    bool beginFrame(glm::ivec2 screen);
    // Directs drawing into the target, over all of it.
    void bindTarget() const;
    // Draws the target's frame, smoothed, over the window's framebuffer, and leaves that bound.
    void finish();

private:
    std::unique_ptr<GlRenderTarget> target_;
    std::unique_ptr<GlProgram> program_;
    unsigned vertexArray_ = 0;
};

} // namespace engine
