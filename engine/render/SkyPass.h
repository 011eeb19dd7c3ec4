#pragma once

#include <glm/mat4x4.hpp>

#include <memory>
#include <vector>

namespace engine {

class GlProgram;
class Light;
class Sky;

// Draws the sky (Sky) behind a view's surfaces: one triangle over the whole view at the far
// plane, drawn after the opaque surfaces with the depth test, so that only the pixels nothing
// covers are shaded (a software rasteriser's early depth test skips the rest). Each pixel's
// colour comes from the direction it looks in. The shader is compiled when a view first
// draws a sky. Needs a current GL context.
class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Draws the first live sky into the bound framebuffer's viewport, as seen through view
    // and projection; nothing when no sky is live. The depth test is left as it was found.
    void draw(const glm::mat4& view, const glm::mat4& projection);

private:
    GlProgram& program();

    std::unique_ptr<GlProgram> program_;
    unsigned vertexArray_ = 0;
    // Kept from view to view, so that a steady frame allocates nothing.
    std::vector<Sky*> skies_;
    std::vector<Light*> lights_;
};

} // namespace engine
