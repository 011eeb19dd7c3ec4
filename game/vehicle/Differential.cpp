/*
 * Every frame the axle is fitted between the two hubs by the shared StretchedModel::span, and the
 * housing is then placed from the distance between those hubs. No state is kept between frames.
 */
#include "game/vehicle/Differential.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/StretchedModel.h"

namespace game {

using engine::ComponentFaults;

void Differential::describe(engine::TypeBuilder<Differential>& b) {
    b.field("LEFT", &Differential::LEFT)
        .field("RIGHT", &Differential::RIGHT)
        .field("SPRING", &Differential::SPRING)
        .field("CENTER", &Differential::CENTER);
}

void Differential::update() {
    const engine::SceneObject* left = ComponentFaults::reach(*this, LEFT, "LEFT");
    const engine::SceneObject* right = ComponentFaults::reach(*this, RIGHT, "RIGHT");
    StretchedModel::span(transform(), {left, left, right, ComponentFaults::reach(*this, SPRING, "SPRING")}, 0);
    engine::SceneObject* housing = ComponentFaults::reach(*this, CENTER, "CENTER");
    // Both hubs are needed to measure the distance. Hubs 1.6 apart put the housing at z = 0.8 in
    // its parent's space.
    if (housing && left && right)
        housing->transform().localPosition({0.0f, 0.0f, StretchedModel::distance(*left, *right) * 0.5f});
}

} // namespace game
