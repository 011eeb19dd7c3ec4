/*
 * Works out one camera's lighting and hands it to the lit programs. beginCamera has to run first:
 * it copies the settings, fills the light arrays, picks the shadow caster and draws or keeps the
 * shadow map. features, surfaceFeatures and setUniforms then only read what it left. The direction
 * and colour arrays follow the order of lights_, with the caster, when there is one, at index 0.
 * If the shadow objects cannot be made, shadows stay off and the other lighting carries on.
 */
#include "engine/render/SceneLighting.h"

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Light.h"
#include "engine/render/LitPrograms.h"
#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// Depth pushed away from the light in the shadow pass, more where a surface slants across
// the light's view: with the normal offset of the lookup (in texels), a lit surface never
// shadows itself (acne), and a shadow still starts where its caster stands.
constexpr float kSlopeBias = 1.5f;
constexpr float kConstantBias = 2.0f;
constexpr float kNormalOffsetTexels = 1.5f;
constexpr float kShadowFadeStart = 0.85f;

// The sRGB decoding curve, a straight line near black and a power above it: 0.5 becomes about
// 0.214.
float linearChannel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

} // namespace

SceneLighting::SceneLighting() = default;

SceneLighting::~SceneLighting() = default;

glm::vec3 SceneLighting::linear(glm::vec3 srgb) { return {linearChannel(srgb.r), linearChannel(srgb.g), linearChannel(srgb.b)}; }

void SceneLighting::beginCamera(const glm::mat4& view, const glm::mat4& projection, const CasterPass& drawCasters) {
    settings_ = RenderSettings::current();
    gatherLights();
    // Needs settings_ and sun_ from the two calls above. Without a sun the && skips the pass, so
    // drawCasters is not called and sun_ is not dereferenced.
    shadowed_ = sun_ && drawShadowMap(view, projection, drawCasters);
    softShadows_ = shadowed_ && sun_->shadows == LightShadows::Soft;
}

void SceneLighting::gatherLights() {
    Light::collect(lights_);
    // lightsReported_ is not reset, so the warning comes once and not for each camera.
    if (lights_.size() > ShaderSources::kMaxLights && !lightsReported_) {
        Log::warning("{} lights are on; the renderer draws the first {}", lights_.size(), ShaderSources::kMaxLights);
        lightsReported_ = true;
    }
    // Cutting the list keeps the loop below inside the fixed arrays. It comes before the search,
    // so only a light that is kept can become the sun.
    if (lights_.size() > ShaderSources::kMaxLights) lights_.resize(ShaderSources::kMaxLights);
    // The sun goes first: the shader shades the first light through the shadow map.
    const auto casts = std::find_if(lights_.begin(), lights_.end(), [](const Light* l) { return l->shadows != LightShadows::None; });
    // Read before the rotation, after which casts points at a different light.
    sun_ = casts == lights_.end() ? nullptr : *casts;
    // Moves the caster to the front and keeps the others in order: with C casting, A B C D becomes
    // C A B D.
    if (sun_) std::rotate(lights_.begin(), casts, casts + 1);
    lightCount_ = static_cast<int>(lights_.size());
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        directions_[i] = lights_[i]->direction();
        // The intensity multiplies the decoded colour, so doubling it doubles the linear light.
        colors_[i] = linear(glm::vec3(lights_[i]->color)) * lights_[i]->intensity;
    }
}

// Returns true when map_ holds the shadows of this view, freshly drawn or kept from before, and
// false once making the map has failed. Needs a non-null sun_.
bool SceneLighting::drawShadowMap(const glm::mat4& view, const glm::mat4& projection, const CasterPass& drawCasters) {
    if (shadowsBroken_) return false;
    // Made at the first camera that has a caster, so a scene without shadows allocates no map.
    if (!map_) {
        try {
            casters_ = std::make_unique<GlProgram>(ShaderSources::casterVertex(), ShaderSources::casterFragment());
            map_ = std::make_unique<ShadowMap>(kShadowMapSize);
        } catch (const std::runtime_error& e) {
            Log::error("the sun's shadows are off: {}", e.what());
            // The program may already exist when the map's constructor throws; map_ is still null
            // then.
            casters_.reset();
            shadowsBroken_ = true;
            return false;
        }
    }
    fit_ = ShadowFit(view, projection, settings_.shadowDistance, sun_->direction(), kShadowMapSize);
    // Gathering runs even if the map is kept, since its bytes are what tells whether anything
    // moved. Half a texel as the smallest radius leaves out balls less than one texel across.
    const std::span<const std::byte> casters = drawCasters.gather(fit_.lightViewProjection(), fit_.texelSize() * 0.5f);
    // The box moves by whole texels: a still camera over still casters would draw the same map.
    if (mapDrawn_ && fit_.lightViewProjection() == drawnFor_ && std::ranges::equal(casters, drawnCasters_)) return true;
    mapDrawn_ = true;
    drawnFor_ = fit_.lightViewProjection();
    // Copied because the span does not own its bytes, and the next call compares against them.
    drawnCasters_.assign(casters.begin(), casters.end());
    map_->bind();
    // glClear obeys the scissor test and the depth mask, so both are set first; otherwise old
    // depths could survive in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a surface write depth, so an open or single-sided mesh casts from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kSlopeBias, kConstantBias);
    casters_->use();
    casters_->set("uViewProjection", fit_.lightViewProjection());
    drawCasters.draw();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// SoftShadows is only added along with Shadowed, and FogSquared only along with Foggy.
unsigned SceneLighting::features(bool mirrored) const {
    unsigned features = 0;
    if (shadowed_ && !mirrored) features |= LitPrograms::Shadowed | (softShadows_ ? LitPrograms::SoftShadows : 0u);
    if (settings_.fog)
        features |= LitPrograms::Foggy | (settings_.fogMode == FogMode::ExponentialSquared ? LitPrograms::FogSquared : 0u);
    return features;
}

unsigned SceneLighting::surfaceFeatures(unsigned viewFeatures, float nearestDepth, bool receivesShadows) const {
    // The strict comparison loses nothing: at exactly shadowDistance the fade in setUniforms has
    // already reached zero.
    if (receivesShadows && nearestDepth < settings_.shadowDistance) return viewFeatures;
    return viewFeatures & ~(LitPrograms::Shadowed | LitPrograms::SoftShadows);
}

void SceneLighting::setUniforms(GlProgram& program) const {
    program.set("uLightCount", lightCount_);
    program.set("uLightDirection", directions_.data(), lightCount_);
    program.set("uLightColor", colors_.data(), lightCount_);
    program.set("uSkyAmbient", linear(settings_.ambientSkyColor));
    program.set("uGroundAmbient", linear(settings_.ambientGroundColor));
    if (settings_.fog) {
        program.set("uFogColor", linear(settings_.fogColor));
        // For linear fog from 20 to 100 the span is 80 and uFog is (-0.0125, 1.25): depth 20 gives
        // 1 (clear), depth 100 gives 0 (all fog).
        const float span = settings_.fogEndDistance - settings_.fogStartDistance;
        program.set("uFog", settings_.fogMode == FogMode::ExponentialSquared
                                ? glm::vec2(settings_.fogDensity, 0.0f)
                                : glm::vec2(-1.0f / span, settings_.fogEndDistance / span));
    }
    if (shadowed_) {
        const float texel = 1.0f / static_cast<float>(kShadowMapSize);
        program.set("uShadowFromWorld", fit_.shadowFromWorld());
        program.set("uShadowNormalOffset", fit_.texelSize() * kNormalOffsetTexels);
        program.set("uShadowTexel", texel);
        // Full strength up to kShadowFadeStart of the distance, none at the distance.
        const float fadeSpan = settings_.shadowDistance * (1.0f - kShadowFadeStart);
        program.set("uShadowFade", glm::vec2(-1.0f / fadeSpan, settings_.shadowDistance / fadeSpan));
        program.set("uShadowMap", kShadowTextureUnit);
        map_->bindTexture(kShadowTextureUnit);
        // Leaves unit 0 active, so a later glBindTexture that names no unit does not replace the
        // shadow map.
        glActiveTexture(GL_TEXTURE0);
    }
}

} // namespace engine
