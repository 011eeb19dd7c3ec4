#include "engine/render/ShadowFit.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The ball's radius is rounded up to this, so that the float noise of a turning camera does
// not change the size of the map's texels from frame to frame.
constexpr float kRadiusStep = 0.25f;

struct Ball {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

// The smallest ball around the camera's frustum cut at distance metres along its view: its
// centre lies on the view's axis, as far from the near corners as from the far ones (or, for a
// wide view, at the middle of the far end).
Ball aroundSlice(const glm::mat4& view, const glm::mat4& projection, float distance) {
    const glm::mat4 worldFromClip = glm::inverse(projection * view);
    const auto unproject = [&](float x, float y, float z) {
        const glm::vec4 p = worldFromClip * glm::vec4(x, y, z, 1.0f);
        return glm::vec3(p) / p.w;
    };
    const glm::vec3 nearMiddle = unproject(0.0f, 0.0f, -1.0f);
    const glm::vec3 nearCorner = unproject(1.0f, 1.0f, -1.0f);
    const glm::vec3 farMiddle = unproject(0.0f, 0.0f, 1.0f);
    const glm::vec3 farCorner = unproject(1.0f, 1.0f, 1.0f);
    // Depth along the view grows evenly from the near plane to the far one.
    const float nearDepth = (view * glm::vec4(nearMiddle, 1.0f)).z;
    const float farDepth = (view * glm::vec4(farMiddle, 1.0f)).z;
    const float cut = farDepth > nearDepth ? std::clamp((distance - nearDepth) / (farDepth - nearDepth), 0.0f, 1.0f) : 1.0f;
    const glm::vec3 endMiddle = nearMiddle + (farMiddle - nearMiddle) * cut;
    const glm::vec3 endCorner = nearCorner + (farCorner - nearCorner) * cut;
    const float nearHalf = glm::distance(nearCorner, nearMiddle);
    const float endHalf = glm::distance(endCorner, endMiddle);
    const float length = glm::distance(endMiddle, nearMiddle);
    if (length <= 0.0f) return {endMiddle, std::max(nearHalf, endHalf)};
    const float along = std::clamp((endHalf * endHalf - nearHalf * nearHalf + length * length) / (2.0f * length * length), 0.0f, 1.0f);
    const glm::vec3 centre = nearMiddle + (endMiddle - nearMiddle) * along;
    return {centre, std::max(glm::distance(centre, nearCorner), glm::distance(centre, endCorner))};
}

} // namespace

ShadowFit::ShadowFit(const glm::mat4& cameraView, const glm::mat4& cameraProjection, float distance, glm::vec3 lightDirection,
                     int mapSize) {
    const Ball ball = aroundSlice(cameraView, cameraProjection, distance);
    const glm::vec3 centre = ball.centre;
    const float radius = std::max(std::ceil(ball.radius / kRadiusStep), 1.0f) * kRadiusStep;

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
