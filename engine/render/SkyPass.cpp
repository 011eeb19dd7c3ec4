#include "engine/render/SkyPass.h"

#include "engine/render/GlProgram.h"
#include "engine/render/Light.h"
#include "engine/render/LiveComponents.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Sky.h"

#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// The whole view in one triangle, (-1, -1), (3, -1), (-1, 3), at the far plane; each corner
// carries the direction it looks in (before the divide), which varies linearly across the
// screen.
constexpr const char* kVertex = R"(
uniform mat4 uDirectionFromClip;
out vec4 vDirection;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vDirection = uDirectionFromClip * vec4(corner, 1.0, 1.0);
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Colours are mixed in linear light and written as sRGB by the lit shader's curve, so the
// horizon's pixel is the fog's pixel of the same colour, with no seam where they meet.
constexpr const char* kFragment = R"(
in vec4 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSun;
uniform vec3 uToSun;
uniform float uSunShown;
uniform float uDiscShown;
uniform float uDiscInside;
uniform float uDiscOutside;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
    vec3 direction = normalize(vDirection.xyz / vDirection.w);
    float up = direction.y;
    // Soft just above the horizon, reaching the zenith colour straight up.
    vec3 above = mix(uHorizon, uZenith, sqrt(smoothstep(0.0, 1.0, up)));
    // A band a few degrees deep where the horizon colour fades into the ground.
    vec3 below = mix(uHorizon, uGround, smoothstep(0.0, 0.08, -up));
    vec3 colour = mix(below, above, step(0.0, up));
    float towardsSun = dot(direction, uToSun);
    // The glow falls off as the 24th power of the cosine, by squaring (pow costs a software
    // rasteriser a logarithm and an exponential on every pixel).
    float t2 = max(towardsSun, 0.0) * max(towardsSun, 0.0);
    float t8 = t2 * t2 * t2 * t2;
    float glow = uSunShown * uSunGlow * t8 * t8 * t8 * smoothstep(-0.08, 0.0, up);
    colour = mix(colour, uSun, clamp(glow, 0.0, 1.0));
    float disc = uDiscShown * smoothstep(uDiscOutside, uDiscInside, towardsSun) * smoothstep(-0.005, 0.005, up);
    colour = mix(colour, uSun, disc);
    fragColor = vec4(encodeSrgb(colour), 1.0);
}
)";

float toLinear(float srgb) {
    const float c = std::clamp(srgb, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

glm::vec3 toLinear(const glm::vec3& srgb) { return {toLinear(srgb.r), toLinear(srgb.g), toLinear(srgb.b)}; }

} // namespace

SkyPass::SkyPass() = default;

SkyPass::~SkyPass() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

GlProgram& SkyPass::program() {
    if (!program_) {
        static const std::string fragment = std::string(ShaderSources::srgbEncoding()) + kFragment;
        program_ = std::make_unique<GlProgram>(kVertex, fragment);
        glGenVertexArrays(1, &vertexArray_);
    }
    return *program_;
}

void SkyPass::draw(const glm::mat4& view, const glm::mat4& projection) {
    LiveComponents<Sky>::collect(skies_);
    if (skies_.empty()) return;
    const Sky::Look look = skies_.front()->look();
    GlProgram& shader = program();
    shader.use();
    // Only the camera's turn matters for a direction, not where it stands.
    shader.set("uDirectionFromClip", glm::inverse(projection * glm::mat4(glm::mat3(view))));
    shader.set("uZenith", toLinear(look.zenith));
    shader.set("uHorizon", toLinear(look.horizon));
    shader.set("uGround", toLinear(look.ground));
    shader.set("uSun", toLinear(look.sun));
    LiveComponents<Light>::collect(lights_);
    const auto sun = std::find_if(lights_.begin(), lights_.end(),
                                  [](const Light* light) { return light->type == LightType::Directional; });
    const bool sunShown = sun != lights_.end();
    shader.set("uSunShown", sunShown ? 1.0f : 0.0f);
    shader.set("uDiscShown", sunShown && look.sunSize > 0.0f ? 1.0f : 0.0f);
    shader.set("uToSun", sunShown ? -(*sun)->direction() : glm::vec3(0.0f, 1.0f, 0.0f));
    const float radius = glm::radians(look.sunSize) * 0.5f;
    // The disc's rim is smoothed over a fifth of its radius, or a tenth of a degree at least.
    const float rim = std::max(radius * 0.2f, glm::radians(0.1f));
    shader.set("uDiscInside", std::cos(radius));
    shader.set("uDiscOutside", std::cos(radius + rim));
    shader.set("uSunGlow", look.sunGlow);

    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

} // namespace engine
