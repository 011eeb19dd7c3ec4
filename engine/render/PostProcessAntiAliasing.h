#pragma once

#include "engine/render/FrameSmoothing.h"

#include <memory>

namespace engine {

class GlProgram;
class GlRenderTarget;

// Anti-aliasing after drawing (hitch --aa post): the world is drawn into a target
// of the screen's size, then copied to the window with its edges smoothed in the manner of FXAA
// (a pixel on an edge is blended with the frame along the edge, never across it). Six reads a
// pixel; on a software rasteriser that is a few milliseconds a frame at 1280 x 720, where four
// samples a pixel cost several times more. Needs a current GL context.
class PostProcessAntiAliasing : public FrameSmoothing {
public:
    PostProcessAntiAliasing();
    ~PostProcessAntiAliasing() override;
    PostProcessAntiAliasing(const PostProcessAntiAliasing&) = delete;
    PostProcessAntiAliasing& operator=(const PostProcessAntiAliasing&) = delete;

    bool beginFrame(glm::ivec2 screen) override;
    void bindTarget() const override;
    // Draws the target's frame, smoothed, over the window's framebuffer.
    void finish() override;
    std::string description() const override { return "anti-aliased after drawing"; }

private:
    std::unique_ptr<GlRenderTarget> target_;
    std::unique_ptr<GlProgram> program_;
    unsigned vertexArray_ = 0;
};

} // namespace engine
