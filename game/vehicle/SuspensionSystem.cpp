/*
 * Hands its four references to StretchedModel::span each frame, which does the moving and scaling.
 */
#include "game/vehicle/SuspensionSystem.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/StretchedModel.h"

namespace game {

using engine::ComponentFaults;

void SuspensionSystem::describe(engine::TypeBuilder<SuspensionSystem>& b) {
    b.field("UP", &SuspensionSystem::UP)
        .field("DOWN", &SuspensionSystem::DOWN)
        .field("SPRING", &SuspensionSystem::SPRING)
        .field("ConnectPoint", &SuspensionSystem::ConnectPoint);
}

void SuspensionSystem::update() {
    // The order follows Span: connectPoint, start, end, model. DOWN is the start, so the spring is
    // placed there and this object faces UP; axis 1 is y.
    StretchedModel::span(transform(),
                         {ComponentFaults::reach(*this, ConnectPoint, "ConnectPoint"),
                          ComponentFaults::reach(*this, DOWN, "DOWN"), ComponentFaults::reach(*this, UP, "UP"),
                          ComponentFaults::reach(*this, SPRING, "SPRING")},
                         1);
}

} // namespace game
