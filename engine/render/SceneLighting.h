#pragma once

#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/ShadowFit.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class GlProgram;
class Light;
class ShadowMap;

// The light of the lit shader for each camera: the scene's directional lights (up to
// ShaderSources::kMaxLights, the sun that casts shadows first), its RenderSettings (ambient,
// fog, shadow distance) and the sun's shadow map, fitted to the camera's view (ShadowFit) and
// drawn before the camera draws. Which of the shader's features a view needs follows from it,
// so a scene without fog or shadows pays for neither. Needs a current GL context.
class SceneLighting {
public:
    // Texels along a side of the shadow map.
    static constexpr int kShadowMapSize = 1024;
    static constexpr int kShadowTextureUnit = 2;

    // The shadow casters: gather finds those seen through lightViewProjection, leaving out
    // those whose ball's radius is below smallestRadius (their shadows would fall between the
    // map's texels), and gives bytes that are the same whenever it found the same casters at the
    // same places (DrawQueue::describe); draw draws what it found with the depth-only program in
    // use (ShaderSources::casterVertex: instances' model matrices at attribute 3, as the
    // renderer's batches have them).
    struct CasterPass {
        std::function<std::span<const std::byte>(const glm::mat4& lightViewProjection, float smallestRadius)> gather;
        std::function<void()> draw;
    };

    SceneLighting();
    ~SceneLighting();
    SceneLighting(const SceneLighting&) = delete;
    SceneLighting& operator=(const SceneLighting&) = delete;

    // Reads the lights and settings for the camera about to draw and, when a light casts
    // shadows, draws the shadow map for its view (the framebuffer is left unbound) unless the
    // map was last drawn for the same box and casters: a still scene keeps its map.
    void beginCamera(const glm::mat4& view, const glm::mat4& projection, const CasterPass& drawCasters);
    // The LitPrograms features of a view of the current camera: its fog, and its shadows unless
    // it is a mirrored view (those go without).
    unsigned features(bool mirrored) const;
    // The features of a surface of that view whose nearest point lies nearestDepth metres
    // along it: one wholly beyond the shadows' reach, or one that receives none, draws
    // without looking at the map.
    unsigned surfaceFeatures(unsigned viewFeatures, float nearestDepth, bool receivesShadows) const;
    // Gives a lit program the lights, ambient, fog and shadow of the current camera.
    void setUniforms(GlProgram& program) const;

    // An sRGB colour in linear light.
    static glm::vec3 linear(glm::vec3 srgb);

private:
    void gatherLights();
    bool drawShadowMap(const glm::mat4& view, const glm::mat4& projection, const CasterPass& drawCasters);

    RenderSettings::Values settings_ = RenderSettings::kDefaults;
    std::array<glm::vec3, ShaderSources::kMaxLights> directions_{};
    std::array<glm::vec3, ShaderSources::kMaxLights> colors_{};
    int lightCount_ = 0;
    // The light that casts shadows (first of the lights above), or null.
    const Light* sun_ = nullptr;
    bool shadowed_ = false;
    bool softShadows_ = false;
    ShadowFit fit_;
    std::unique_ptr<ShadowMap> map_;
    std::unique_ptr<GlProgram> casters_;
    // What the map holds: the box and the casters' bytes it was drawn for, when it holds any.
    bool mapDrawn_ = false;
    glm::mat4 drawnFor_{1.0f};
    std::vector<std::byte> drawnCasters_;
    // Set when the driver would not make the map or its program: shadows stay off.
    bool shadowsBroken_ = false;
    bool lightsReported_ = false;
    std::vector<Light*> lights_;
};

} // namespace engine
