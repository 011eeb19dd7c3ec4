#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace engine::ui {
class Button;
}

namespace game {

class AdManager;

// The coin store of the main menu: a row of offers, each paying its coins for a rewarded ad.
// One offer is enabled at a time; each granted reward enables the next, round the row. The
// enabled offer's index is kept in the store as RewardGranted.
//
// A stored index outside the row (a row made shorter, a damaged store) starts the row again
// at offer 0; an empty row pays what is granted and enables nothing.
class StoreManager : public engine::Component {
public:
    static inline engine::Ref<StoreManager> instance;
    std::vector<engine::Ref<engine::ui::Button>> StoreBtns;
    int32_t _reward = 0;
    bool _isRewardedAD = false;
    // The ad manager alive at the store's first frame; the offers ask it for rewarded ads.
    engine::Ref<AdManager> adManager;

    static void describe(engine::TypeBuilder<StoreManager>& b);

    void awake() override;
    void start() override;

    // An offer's button: asks for a rewarded ad that pays Coins; a later request replaces
    // the amount of one still pending.
    void GetCoinsByAD(int32_t Coins);
    // Pays the pending amount and enables the offer the stored index names; called once the
    // stored index has been moved on.
    void RewardGranted();

private:
    // The stored offer index, put back to 0 when the row has no such offer.
    int32_t enabledOffer();
    void setInteractable(std::size_t offer, bool interactable);
};

} // namespace game
