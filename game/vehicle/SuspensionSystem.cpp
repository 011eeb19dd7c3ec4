#include "game/vehicle/SuspensionSystem.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/StretchedModel.h"

namespace game {

void SuspensionSystem::describe(engine::TypeBuilder<SuspensionSystem>& b) {
    b.field("UP", &SuspensionSystem::UP)
        .field("DOWN", &SuspensionSystem::DOWN)
        .field("SPRING", &SuspensionSystem::SPRING)
        .field("ConnectPoint", &SuspensionSystem::ConnectPoint);
}

void SuspensionSystem::update() { StretchedModel::span(sceneObject(), *ConnectPoint, *DOWN, *UP, *SPRING, 1); }

} // namespace game
