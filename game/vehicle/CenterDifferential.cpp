/*
 * Every frame the component looks up its four scene objects and passes them, with its own
 * transform, to the shared StretchedModel::span, which does the stretching. It keeps no state
 * between frames, so the shaft follows whatever the objects do.
 */
#include "game/vehicle/CenterDifferential.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/vehicle/StretchedModel.h"

namespace game {

using engine::ComponentFaults;

void CenterDifferential::describe(engine::TypeBuilder<CenterDifferential>& b) {
    b.field("CENTER", &CenterDifferential::CENTER)
        .field("DIFF", &CenterDifferential::DIFF)
        .field("SHAFT", &CenterDifferential::SHAFT)
        .field("ConnectPoint", &CenterDifferential::ConnectPoint);
}

void CenterDifferential::update() {
    // The list goes by position, so its order matters; the final 2 selects the z axis.
    StretchedModel::span(transform(),
                         {ComponentFaults::reach(*this, ConnectPoint, "ConnectPoint"),
                          ComponentFaults::reach(*this, CENTER, "CENTER"), ComponentFaults::reach(*this, DIFF, "DIFF"),
                          ComponentFaults::reach(*this, SHAFT, "SHAFT")},
                         2);
}

} // namespace game
