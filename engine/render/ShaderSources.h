#pragma once

#include <string_view>

namespace engine {

// The renderer's GLSL, written once for desktop GL 3.3 and GLES 3.0 alike (GlProgram puts the
// right #version in front): no fixed-function state, no clip distances (a clip plane is a
// discard), no features beyond GLSL ES 3.00.
struct ShaderSources {
    // Lit surfaces: model, normal and view-projection matrices; lit per pixel in linear light
    // by a hemisphere ambient (ground colour facing down, sky colour facing up) plus up to
    // kMaxLights directional lights, the result encoded to sRGB (uLit 0 leaves the colour as
    // it is). Optional features, each a define: TEXTURED (the colour times an sRGB texture),
    // PROJECTED (a projected texture, a reflection, mixed in), CLIPPED (a clip plane in world
    // space), SHADOWED (the first light through a shadow map; SOFT_SHADOWS blends four
    // lookups of it), FOGGY (distance fog, linear or, with FOG_SQUARED, exponential squared).
    // Each feature is its own program, not a branch: a software rasteriser pays for a branch
    // on every pixel, and a discard anywhere in the shader turns off its early depth test.
    static constexpr int kMaxLights = 4;
    static std::string_view litVertex();
    static std::string_view litFragment();
    // encodeSrgb(vec3 linear): the lit shader's and the sky's way to sRGB, so the fog meets the
    // horizon in the same colour.
    static std::string_view srgbEncoding();
    // Depth only, from the sun: the shadow casters into the shadow map.
    static std::string_view casterVertex();
    static std::string_view casterFragment();
    // Shapes in screen pixels in a colour times a texture (the UI, its overlays and the
    // frame-time readout).
    static std::string_view screenVertex();
    static std::string_view screenFragment();

private:
    static std::string_view litFragmentBody();
};

} // namespace engine
