#include "engine/render/ShaderSources.h"

namespace engine {

std::string_view ShaderSources::litVertex() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One per instance: a batch of surfaces alike draws in one call.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
uniform mat4 uViewProjection;
uniform int uLit;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
// The material's tiling and offset of its texture: uv * xy + zw.
uniform vec4 uTextureTransform;
out vec3 vWorld;
out vec3 vLight;
out vec2 vUv;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLight = vec3(1.0);
    if (uLit != 0) {
        vec3 n = normalize(aNormalMatrix * aNormal);
        vLight = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        for (int i = 0; i < uLightCount; ++i)
            vLight += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
    }
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
    gl_Position = uViewProjection * world;
}
)";
}

std::string_view ShaderSources::litFragment() {
    return R"(
in vec3 vWorld;
in vec3 vLight;
in vec2 vUv;
uniform vec4 uColor;
// Light of the surface's own, added unshaded (markers, lamps).
uniform vec3 uEmission;
#ifdef TEXTURED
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
out vec4 fragColor;
void main() {
#ifdef CLIPPED
    if (dot(vec4(vWorld, 1.0), uClipPlane) < 0.0) discard;
#endif
    vec4 base = uColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 rgb = base.rgb * vLight + uEmission;
#ifdef PROJECTED
    vec4 p = uTextureFromWorld * vec4(vWorld, 1.0);
    vec2 uv = p.xy / p.w * 0.5 + 0.5;
    rgb = mix(rgb, texture(uProjectedTexture, uv).rgb, uProjectedStrength);
#endif
    fragColor = vec4(min(rgb, vec3(1.0)), base.a);
}
)";
}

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
