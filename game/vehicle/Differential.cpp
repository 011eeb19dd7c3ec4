#include "game/vehicle/Differential.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/StretchedModel.h"

namespace game {

void Differential::describe(engine::TypeBuilder<Differential>& b) {
    b.field("LEFT", &Differential::LEFT)
        .field("RIGHT", &Differential::RIGHT)
        .field("SPRING", &Differential::SPRING)
        .field("CENTER", &Differential::CENTER);
}

void Differential::update() {
    StretchedModel::span(sceneObject(), *LEFT, *LEFT, *RIGHT, *SPRING, 0);
    CENTER->transform().localPosition({0.0f, 0.0f, StretchedModel::distance(*LEFT, *RIGHT) * 0.5f});
}

} // namespace game
