#include "game/vehicle/StretchedModel.h"

#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>

namespace game {

float StretchedModel::distance(const engine::SceneObject& from, const engine::SceneObject& to) {
    return glm::distance(from.transform().position(), to.transform().position());
}

glm::vec3 StretchedModel::stretch(int axis, float d) {
    glm::vec3 scale(1.0f);
    scale[axis] = d / kModelLength;
    return scale;
}

void StretchedModel::span(engine::SceneObject& self, const engine::SceneObject& connectPoint,
                          const engine::SceneObject& start, const engine::SceneObject& end, engine::SceneObject& model,
                          int axis) {
    self.transform().position(connectPoint.transform().position());
    model.transform().localScale(stretch(axis, distance(start, end)));
    model.transform().position(start.transform().position());
    self.transform().lookAt(end.transform().position());
}

} // namespace game
