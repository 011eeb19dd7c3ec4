#include "engine/render/ShaderSources.h"

namespace engine {

std::string_view ShaderSources::litVertex() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";
}

std::string_view ShaderSources::litFragment() {
    return R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform int uLit;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uTextured;
uniform sampler2D uTexture;
uniform int uProjected;
uniform sampler2D uProjectedTexture;
uniform mat4 uTextureFromWorld;
uniform float uProjectedStrength;
uniform vec4 uClipPlane;
out vec4 fragColor;
void main() {
    if (dot(vec4(vWorld, 1.0), uClipPlane) < 0.0) discard;
    vec4 base = uColor;
    if (uTextured != 0) base *= texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        for (int i = 0; i < uLightCount; ++i)
            light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
        rgb *= light;
    }
    if (uProjected != 0) {
        vec4 p = uTextureFromWorld * vec4(vWorld, 1.0);
        vec2 uv = p.xy / p.w * 0.5 + 0.5;
        rgb = mix(rgb, texture(uProjectedTexture, uv).rgb, uProjectedStrength);
    }
    fragColor = vec4(min(rgb, vec3(1.0)), base.a);
}
)";
}

std::string_view ShaderSources::overlayVertex() {
    return R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

std::string_view ShaderSources::overlayFragment() {
    return R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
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
