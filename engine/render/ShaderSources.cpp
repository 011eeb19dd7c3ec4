/*
 * Holds the GLSL text for lit surfaces, shadow casters and flat screen shapes. The strings have no
 * #version line, so one has to be put in front, along with the defines (SHADOWED, FOGGY, TEXTURED
 * and others) that switch parts on. In the lit pair the vertex stage works out light, fog and
 * shadow strength, and the fragment stage adds textures and the shadow lookup and encodes the
 * result. SHADOWED and FOGGY must be set alike in both stages, because their in and out variables
 * depend on them.
 */
#include "engine/render/ShaderSources.h"

#include <string>

namespace engine {

// A mat4 attribute takes four locations, so aModel fills 3 to 6 and aNormalMatrix starts at 7. The
// light arrays have 4 slots, which the light count must not exceed. Light directions point away
// from the light, hence the minus in the dot product. Ambient goes by the normal's height: n.y of
// 1 gives the sky colour, -1 the ground colour and 0 an even mix. Only light 0 goes to vSun, so
// the shadow-casting light has to be first in the arrays.
std::string_view ShaderSources::litVertex() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One per instance: a batch of surfaces alike draws in one call.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
// The material's tiling and offset of its texture: uv * xy + zw.
uniform vec4 uTextureTransform;
// 0 draws the colour as it is (the magenta stand-in).
uniform float uLit;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#ifdef SHADOWED
// World space to the shadow map's texture space (xy) and depth (z).
uniform mat4 uShadowFromWorld;
// Shadows fade out before the shadow distance: their strength is depth * x + y (clamped).
uniform vec2 uShadowFade;
out float vShadowStrength;
// How far along its normal a point is looked up in the shadow map: a texel or two, so a
// surface never shadows itself where the map's texels slant across it.
uniform float uShadowNormalOffset;
out vec3 vShadow;
#endif
out vec3 vWorld;
#ifdef FOGGY
// Linear: x = -1 / (end - start), y = end / (end - start); squared: x = the density.
uniform vec2 uFog;
// How much of the surface shows through the fog (linear: before clamping to 0..1), or the
// density times the depth (squared). Both go by the depth along the view (clip w), which grows
// evenly across a triangle: exact however large the triangle (a ground tile) is, where a
// distance from the eye would not be.
out float vFog;
#endif
// The light that reaches the surface in linear light: all but the sun's in vLight, the sun's
// (the first light) in vSun, which the shadow map may take away.
out vec3 vLight;
out vec3 vSun;
out vec2 vUv;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(aNormalMatrix * aNormal);
    vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vSun = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 diffuse = uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
        if (i == 0) vSun = diffuse;
        else vLight += diffuse;
    }
    // The stand-in: its colour as it is, nothing from the sun.
    vLight = mix(vec3(1.0), vLight, uLit);
    vSun *= uLit;
#ifdef SHADOWED
    vShadow = (uShadowFromWorld * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
    gl_Position = uViewProjection * world;
#ifdef FOGGY
#ifdef FOG_SQUARED
    vFog = uFog.x * gl_Position.w;
#else
    vFog = uFog.y + uFog.x * gl_Position.w;
#endif
#endif
#ifdef SHADOWED
    vShadowStrength = uShadowFade.y + uShadowFade.x * gl_Position.w;
#endif
}
)";
}

// The clamp comes first because the square root of a negative value is undefined, and it caps
// light brighter than 1. The four weights add up to 1, so white stays white, and 0 stays 0. For
// 0.0625 the roots are 0.25, 0.5 and about 0.707, which give about 0.277, in line with the exact
// curve.
std::string_view ShaderSources::srgbEncoding() {
    return R"(
// The sRGB curve through square roots, which a software rasteriser runs far faster than pow:
// within a quarter of a step of 255 above the darkest tenths of a percent.
vec3 encodeSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
}
)";
}

// The encoder goes in front because GLSL needs a function declared before its use. The joined text
// is static, so it is built once and the returned view does not dangle.
std::string_view ShaderSources::litFragment() {
    static const std::string source = std::string(srgbEncoding()) + std::string(litFragmentBody());
    return source;
}

// The order of steps in main matters. Points on the negative side of the clip plane are dropped
// before any texture is read. The projected texture is mixed in after lighting, so it is not
// shaded a second time, and before fog, so fog covers it too. Encoding is last, as the mixing
// needs linear light. In sunlight, soft shadows average four lookups 0.75 texel off centre on each
// axis: two lit and two dark give 0.5, and with a shadow strength of 0.5 the sun's share becomes
// 0.75.
std::string_view ShaderSources::litFragmentBody() {
    return R"(
in vec3 vWorld;
in vec3 vLight;
in vec3 vSun;
in vec2 vUv;
// Colours arrive in linear light (the renderer decodes the sRGB ones of content); the result
// is encoded back to sRGB here, since not every context's default framebuffer does it.
uniform vec4 uColor;
// Light of the surface's own, added unshaded (markers, lamps).
uniform vec3 uEmission;
#ifdef TEXTURED
// sRGB texels, decoded here: a software rasteriser samples an sRGB texture far slower.
uniform sampler2D uTexture;
#endif
#ifdef PROJECTED
uniform sampler2D uProjectedTexture;
uniform mat4 uTextureFromWorld;
uniform float uProjectedStrength;
#endif
#ifdef CLIPPED
uniform vec4 uClipPlane;
#endif
#ifdef SHADOWED
in vec3 vShadow;
in float vShadowStrength;
uniform highp sampler2DShadow uShadowMap;
// One texel of the shadow map, in its texture space.
uniform float uShadowTexel;
#endif
#ifdef FOGGY
in float vFog;
uniform vec3 uFogColor;
#endif
out vec4 fragColor;

#if defined(TEXTURED) || defined(PROJECTED)
// The sRGB curve's inverse as a cubic: within half a step of 255 in linear light.
vec3 decodeSrgb(vec3 c) {
    return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}
#endif

#ifdef SHADOWED
// The share of the sun that reaches the point: 1 lit, 0 in shadow. Each lookup compares four
// texels and blends them (linear filtering of a depth texture with compare mode); the map has
// one level, so the lookups name it rather than have the rasteriser work out a level.
float sunlight() {
#ifdef SOFT_SHADOWS
    float d = uShadowTexel * 0.75;
    float lit = 0.25 * (textureLod(uShadowMap, vShadow + vec3(-d, -d, 0.0), 0.0) + textureLod(uShadowMap, vShadow + vec3(d, -d, 0.0), 0.0) +
                        textureLod(uShadowMap, vShadow + vec3(-d, d, 0.0), 0.0) + textureLod(uShadowMap, vShadow + vec3(d, d, 0.0), 0.0));
#else
    float lit = textureLod(uShadowMap, vShadow, 0.0);
#endif
    return mix(1.0, lit, clamp(vShadowStrength, 0.0, 1.0));
}
#endif

void main() {
#ifdef CLIPPED
    if (dot(vec4(vWorld, 1.0), uClipPlane) < 0.0) discard;
#endif
    vec4 base = uColor;
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    base *= vec4(decodeSrgb(texel.rgb), texel.a);
#endif
#ifdef SHADOWED
    vec3 rgb = base.rgb * (vLight + vSun * sunlight()) + uEmission;
#else
    vec3 rgb = base.rgb * (vLight + vSun) + uEmission;
#endif
#ifdef PROJECTED
    vec4 p = uTextureFromWorld * vec4(vWorld, 1.0);
    vec2 uv = p.xy / p.w * 0.5 + 0.5;
    rgb = mix(rgb, decodeSrgb(texture(uProjectedTexture, uv).rgb), uProjectedStrength);
#endif
#ifdef FOGGY
#ifdef FOG_SQUARED
    float clear = exp(-vFog * vFog);
#else
    float clear = clamp(vFog, 0.0, 1.0);
#endif
    rgb = mix(uFogColor, rgb, clear);
#endif
    fragColor = vec4(encodeSrgb(rgb), base.a);
}
)";
}

// Position and model matrix use the same locations as in litVertex, so the same meshes and
// instance data feed both. uViewProjection is the light's box here, not the camera's view.
std::string_view ShaderSources::casterVertex() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";
}

// Nothing to compute: the depth test writes the depth by itself, and the pass has no colour
// output.
std::string_view ShaderSources::casterFragment() {
    return R"(
void main() {}
)";
}

// Maps pixels to clip space with the origin at the bottom left: on a screen 800 wide, x = 200
// becomes 200 / 800 * 2 - 1 = -0.5. uScreen must be the size given to the viewport, or shapes are
// stretched.
std::string_view ShaderSources::screenVertex() {
    return R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// Multiplies the tint by the texel, alpha included, and leaves blending to the GL state. Unlike
// litFragment, it neither decodes nor encodes sRGB.
std::string_view ShaderSources::screenFragment() {
    return R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";
}

} // namespace engine
