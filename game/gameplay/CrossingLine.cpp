/*
 * Reduces a layer mask to one layer number and latches the trigger, so a line fires once until it
 * is enabled again.
 */
#include "game/gameplay/CrossingLine.h"

#include "engine/scene/SceneObject.h"

namespace game {

int32_t CrossingLine::layermask_to_layer(int32_t layerMask) {
    if (layerMask <= 0) return -1;
    int32_t halvings = 0;
    // Mask 8 goes 8, 4, 2, 1: four halvings, so layer 3. Mask 10 also gives 3.
    for (int32_t v = layerMask; v > 0; v /= 2) ++halvings;
    return halvings - 1;
}

void CrossingLine::onEnable() { eventon = false; }

void CrossingLine::onTriggerEnter(engine::SceneObject& other) {
    if (other.layer() != layermask_to_layer(mask) || eventon) return;
    // Latched before fire(), so listeners already see the line as used.
    eventon = true;
    fire();
}

} // namespace game
