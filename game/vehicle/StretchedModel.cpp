/*
 * Places, scales and aims a model between two points; span does the work with distance and
 * stretch, and no state is kept.
 */
#include "game/vehicle/StretchedModel.h"

#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>

namespace game {

float StretchedModel::distance(const engine::SceneObject& from, const engine::SceneObject& to) {
    return glm::distance(from.transform().position(), to.transform().position());
}

glm::vec3 StretchedModel::stretch(int axis, float d) {
    glm::vec3 scale(1.0f);
    // For d = 0.994 and axis 1 this gives (1, 2, 1), since 0.994 / 0.497 = 2.
    scale[axis] = d / kModelLength;
    return scale;
}

void StretchedModel::span(engine::Transform& self, const Span& parts, int axis) {
    // Self moves first because lookAt below aims from where self then stands.
    if (parts.connectPoint) self.position(parts.connectPoint->transform().position());
    if (parts.model && parts.start && parts.end)
        parts.model->transform().localScale(stretch(axis, distance(*parts.start, *parts.end)));
    if (parts.model && parts.start) parts.model->transform().position(parts.start->transform().position());
    if (parts.end) self.lookAt(parts.end->transform().position());
}

} // namespace game
