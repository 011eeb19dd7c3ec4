/*
 * Registers the four stat values of a vehicle by name, in the same order in which
 * InventoryController::showStats fills the bars.
 */
#include "game/frontend/InventoryItemStats.h"

#include "engine/scene/RecordCodec.h"

namespace game {

void InventoryItemStats::describeRecord(engine::RecordBuilder<InventoryItemStats>& b) {
    b.field("Damage", &InventoryItemStats::Damage)
        .field("Recoil", &InventoryItemStats::Recoil)
        .field("MagClip", &InventoryItemStats::MagClip)
        .field("RateOfFire", &InventoryItemStats::RateOfFire);
}

} // namespace game
