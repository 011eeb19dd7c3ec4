#pragma once

#include "engine/render/FrameSmoothing.h"

namespace engine {

// Anti-aliasing by samples: the world is drawn into a multisampled framebuffer of the screen's
// size (renderbuffers; OpenGL ES 3.0 has them too), which finish() resolves onto the window's
// framebuffer with a blit. The window's own framebuffer stays one sample a pixel, so the UI is
// drawn onto it unsampled and a capture reads it as it is.
class MultisampledFrame : public FrameSmoothing {
public:
    // samples: at least 2, at most GL_MAX_SAMPLES.
    explicit MultisampledFrame(int samples);
    ~MultisampledFrame() override;
    MultisampledFrame(const MultisampledFrame&) = delete;
    MultisampledFrame& operator=(const MultisampledFrame&) = delete;

    bool beginFrame(glm::ivec2 screen) override;
    void bindTarget() const override;
    void finish() override;
    std::string description() const override;

private:
    bool make(glm::ivec2 size);
    void release();

    int samples_;
    glm::ivec2 size_{0};
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
};

} // namespace engine
