#include "engine/render/ShadowFit.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// The ball's radius is rounded up to this, so that the float noise of a turning camera does
// not change the size of the map's texels from frame to frame.
constexpr float kRadiusStep = 0.25f;

// The eight corners of the camera's frustum cut at distance metres along its view.
std::array<glm::vec3, 8> sliceCorners(const glm::mat4& view, const glm::mat4& projection, float distance) {
    const glm::mat4 worldFromClip = glm::inverse(projection * view);
    std::array<glm::vec3, 8> corners{};
    std::size_t i = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            const glm::vec4 nearClip = worldFromClip * glm::vec4(x, y, -1.0f, 1.0f);
            const glm::vec4 farClip = worldFromClip * glm::vec4(x, y, 1.0f, 1.0f);
            const glm::vec3 nearPoint = glm::vec3(nearClip) / nearClip.w;
            const glm::vec3 farPoint = glm::vec3(farClip) / farClip.w;
            // Depth along the view grows evenly along the edge from the near to the far plane.
            const float nearDepth = (view * glm::vec4(nearPoint, 1.0f)).z;
            const float farDepth = (view * glm::vec4(farPoint, 1.0f)).z;
            const float t = farDepth > nearDepth ? std::clamp((distance - nearDepth) / (farDepth - nearDepth), 0.0f, 1.0f) : 1.0f;
            corners[i++] = nearPoint;
            corners[i++] = nearPoint + (farPoint - nearPoint) * t;
        }
    return corners;
}

} // namespace

ShadowFit::ShadowFit(const glm::mat4& cameraView, const glm::mat4& cameraProjection, float distance, glm::vec3 lightDirection,
                     int mapSize) {
    const std::array<glm::vec3, 8> corners = sliceCorners(cameraView, cameraProjection, distance);
    glm::vec3 centre(0.0f);
    for (const glm::vec3& corner : corners) centre += corner / 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& corner : corners) radius = std::max(radius, glm::distance(corner, centre));
    radius = std::max(std::ceil(radius / kRadiusStep), 1.0f) * kRadiusStep;

    const glm::vec3 along = glm::normalize(lightDirection);
    const glm::vec3 up = std::fabs(along.z) < 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), along, up);
    texelSize_ = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
    glm::vec3 middle = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    middle.x = std::floor(middle.x / texelSize_) * texelSize_;
    middle.y = std::floor(middle.y / texelSize_) * texelSize_;
    const glm::mat4 box = glm::orthoLH_NO(middle.x - radius, middle.x + radius, middle.y - radius, middle.y + radius,
                                          middle.z - radius - kCasterReach, middle.z + radius);
    lightViewProjection_ = box * lightView;
    const glm::mat4 toTexture = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    shadowFromWorld_ = toTexture * lightViewProjection_;
}

} // namespace engine
