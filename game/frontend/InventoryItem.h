#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class SceneObject;
template <class R>
class RecordBuilder;
} // namespace engine

namespace game {

// One vehicle of the garage: its selected mark, its lock badge (shown while the vehicle is
// not owned) and its coin price.
struct InventoryItem {
    engine::Ref<engine::SceneObject> selectedImage;
    engine::Ref<engine::SceneObject> inventoryItemlockButtons;
    int32_t price = 0;

    static void describeRecord(engine::RecordBuilder<InventoryItem>& b);
};

} // namespace game
