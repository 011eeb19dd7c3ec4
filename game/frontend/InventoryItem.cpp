/*
 * Registers a vehicle entry's two object references and its price by name, so the record can be
 * described generically.
 */
#include "game/frontend/InventoryItem.h"

#include "engine/scene/RecordCodec.h"

namespace game {

void InventoryItem::describeRecord(engine::RecordBuilder<InventoryItem>& b) {
    b.field("selectedImage", &InventoryItem::selectedImage)
        .field("inventoryItemlockButtons", &InventoryItem::inventoryItemlockButtons)
        .field("price", &InventoryItem::price);
}

} // namespace game
