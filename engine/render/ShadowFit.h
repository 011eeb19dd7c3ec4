#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Where the sun's shadow map lies: an orthographic box along the light around the part of a
// camera's view that gets shadows (its frustum out to a distance). The box is the square
// around the ball that holds that slice, so it keeps its size however the camera turns, and
// its sides sit on whole texels of the map, so a shadow's edge does not crawl as the camera
// moves. It reaches kCasterReach metres further towards the light than the ball, for casters
// outside the view whose shadows fall into it. Plain arithmetic: nothing here touches GL.
class ShadowFit {
public:
    static constexpr float kCasterReach = 60.0f;

    // A box that holds nothing.
    ShadowFit() = default;
    // cameraView, cameraProjection: the camera's (a perspective one); distance: metres along the view
    // the shadows reach (cut at the camera's far plane); lightDirection: the way the light
    // travels; mapSize: texels along a side of the map.
    ShadowFit(const glm::mat4& cameraView, const glm::mat4& cameraProjection, float distance, glm::vec3 lightDirection,
              int mapSize);

    // World space to the shadow pass's clip space.
    const glm::mat4& lightViewProjection() const { return lightViewProjection_; }
    // World space to the map's texture coordinates (x, y) and depth (z), each 0..1 in the box.
    const glm::mat4& shadowFromWorld() const { return shadowFromWorld_; }
    // Metres of world a texel of the map covers.
    float texelSize() const { return texelSize_; }

private:
    glm::mat4 lightViewProjection_{1.0f};
    glm::mat4 shadowFromWorld_{1.0f};
    float texelSize_ = 0.0f;
};

} // namespace engine
