#pragma once

#include <string_view>

namespace engine {

// The renderer's GLSL, written once for desktop GL 3.3 and GLES 3.0 alike (GlProgram puts the
// right #version in front): no fixed-function state, no clip distances (a clip plane is a
// discard), no features beyond GLSL ES 3.00.
struct ShaderSources {
    // Lit surfaces: model, normal and view-projection matrices; hemisphere ambient plus up to
    // kMaxLights directional lights, lit per vertex (uLit 0 leaves the colour as it is); the
    // colour times a texture where TEXTURED is defined; a projected texture (a reflection)
    // mixed in where PROJECTED is; a clip plane in world space where CLIPPED is. Each feature
    // is its own program, not a branch: a software rasteriser pays for a branch on every pixel,
    // and a discard anywhere in the shader turns off its early depth test.
    static constexpr int kMaxLights = 4;
    static std::string_view litVertex();
    static std::string_view litFragment();
    // Shapes in screen pixels in a colour times a texture (the UI, its overlays and the
    // frame-time readout).
    static std::string_view screenVertex();
    static std::string_view screenFragment();
};

} // namespace engine
