#include "game/vehicle/CenterDifferential.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/StretchedModel.h"

namespace game {

void CenterDifferential::describe(engine::TypeBuilder<CenterDifferential>& b) {
    b.field("CENTER", &CenterDifferential::CENTER)
        .field("DIFF", &CenterDifferential::DIFF)
        .field("SHAFT", &CenterDifferential::SHAFT)
        .field("ConnectPoint", &CenterDifferential::ConnectPoint);
}

void CenterDifferential::update() { StretchedModel::span(sceneObject(), *ConnectPoint, *CENTER, *DIFF, *SHAFT, 2); }

} // namespace game
