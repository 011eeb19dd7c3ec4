/*
 * Describes a camera's fields and their limits, keeps it in the list of live cameras while it is
 * enabled, and derives its matrices from its transform and lens fields. allCameras() reads that
 * list and puts it in drawing order.
 */
#include "engine/render/Camera.h"

#include "engine/render/LiveComponents.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

void Camera::describe(TypeBuilder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView);
    b.field("nearClipPlane", &Camera::nearClipPlane);
    b.field("farClipPlane", &Camera::farClipPlane);
    b.field("depth", &Camera::depth);
    b.field("rect", &Camera::rect);
    b.field("backgroundColor", &Camera::backgroundColor);
    b.field("clearFlags", &Camera::clearFlags);
    b.field("cullingMask", &Camera::cullingMask);
    // The first three tests are written as negated conditions so that NaN, which fails any
    // comparison, is refused as well.
    b.check([](const Camera& c) -> std::string {
        if (!(c.fieldOfView > 0.0f && c.fieldOfView < 180.0f)) return "fieldOfView must be within (0, 180) degrees";
        if (!(c.nearClipPlane > 0.0f)) return "nearClipPlane must be > 0";
        if (!(c.farClipPlane > c.nearClipPlane)) return "farClipPlane must be beyond nearClipPlane";
        if (c.rect.z < 0.0f || c.rect.w < 0.0f) return "rect cannot have a negative width or height";
        return {};
    });
}

void Camera::onEnable() { LiveComponents<Camera>::add(*this); }

void Camera::onDisable() { LiveComponents<Camera>::remove(*this); }

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // The target is one step along forward, so only its direction matters, not a distance.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // LH matches viewMatrix's +z ahead; NO maps depth to OpenGL's -1 to 1.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

bool Camera::layerInMask(int32_t mask, int32_t layer) {
    // Shifts unsigned, so mask -1 has all 32 bits set. Mask 5 holds layers 0 and 2; layer numbers
    // wrap at 32.
    return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(layer & 31)) & 1u;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras = LiveComponents<Camera>::all();
    // Stable, so cameras of equal depth keep the list's order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

} // namespace engine
