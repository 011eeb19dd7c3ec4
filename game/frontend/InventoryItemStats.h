#pragma once

namespace engine {
template <class R>
class RecordBuilder;
}

namespace game {

// The four stat bars of one vehicle, each a fill fraction from 0 to 1, in bar order.
struct InventoryItemStats {
    float Damage = 0.0f;
    float Recoil = 0.0f;
    float MagClip = 0.0f;
    float RateOfFire = 0.0f;

    static void describeRecord(engine::RecordBuilder<InventoryItemStats>& b);
};

} // namespace game
