#pragma once

#include <string_view>

namespace engine {

// The renderer's GLSL, written once for desktop GL 3.3 and GLES 3.0 alike (GlProgram puts the
// right #version in front): no fixed-function state, no clip distances (a clip plane is a
// discard), no features beyond GLSL ES 3.00.
struct ShaderSources {
    // Lit surfaces: model, normal and view-projection matrices; colour times an optional
    // texture; hemisphere ambient plus up to kMaxLights directional lights; an optional
    // projected texture (a reflection) mixed in; a clip plane in world space.
    static constexpr int kMaxLights = 4;
    static std::string_view litVertex();
    static std::string_view litFragment();
    // Flat coloured shapes in screen pixels (the frame-time readout).
    static std::string_view overlayVertex();
    static std::string_view overlayFragment();
    // Shapes in screen pixels in a colour times a texture (the UI and its overlays).
    static std::string_view screenVertex();
    static std::string_view screenFragment();
};

} // namespace engine
