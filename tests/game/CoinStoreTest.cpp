// The coin store: one offer enabled at a time, walking the row one step per granted reward,
// with the row position kept in the store.
#include "GameWorld.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/frontend/StoreManager.h"

#include <fmt/format.h>

#include <string>
#include <vector>

using namespace game;

namespace {

// Builds a store with a row of offer buttons, plays the part of the ad system and checks the coin
// balance, the enabled offer and the stored row position. A payment takes two steps:
// GetCoinsByAD() notes the amount and raises _isRewardedAD, and rewardedAdCloses() later lowers
// the flag, moves the position on and has the store pay. The position lives in the world's store
// under "RewardGranted", so a test can set it before store() to start elsewhere in the row.
class CoinStoreTest : public game::testing::GameWorldTest {
protected:
    // Offers authored not interactable; `offers` of them.
    StoreManager& store(int offers = 3) {
        std::string buttons, refs;
        for (int k = 0; k < offers; ++k) {
            buttons += fmt::format(R"({}{{"name": "Offer{}", "components": [{{"type": "Button", "fields": {{"interactable": false}}}}]}})",
                                   k ? "," : "", k);
            refs += fmt::format(R"({}"@Offers/Offer{}")", k ? "," : "", k);
        }
        // The counter in the scene name gives each store its own scene name, as one test builds
        // several in the same world.
        scene_ = &world.sceneFromJson(fmt::format(R"({{"objects": [
            {{"name": "Progress", "components": [{{"type": "DataController"}}]}},
            {{"name": "Offers", "children": [{}]}},
            {{"name": "Store", "components": [{{"type": "StoreManager", "fields": {{"StoreBtns": [{}]}}}}]}}]}})",
                                                  buttons, refs),
                                        "Store" + std::to_string(++made_));
        // The first frame is when the store reads the stored position and enables an offer.
        world.step();
        return *StoreManager::instance;
    }
    std::vector<int> enabled() const {
        std::vector<int> on;
        const engine::SceneObject* offers = scene_->find("Offers");
        for (std::size_t k = 0; k < offers->childCount(); ++k)
            if (offers->child(k)->getComponent<engine::ui::Button>()->interactable()) on.push_back(static_cast<int>(k));
        return on;
    }
    // What the ad manager's reward dispatch does for the store when a rewarded ad closes.
    static void rewardedAdCloses() {
        StoreManager* shop = StoreManager::instance.get();
        // The flag is what ties an ad to the store: without a pending request, the ad neither pays
        // nor moves the row.
        if (!shop || !shop->_isRewardedAD) return;
        shop->_isRewardedAD = false;
        // The position is raised before the store is told and may pass the end for a moment: at
        // the last of three offers it goes from 2 to 3, and the store brings it back to 0.
        DataController::RewardGranted(DataController::RewardGranted() + 1);
        shop->RewardGranted();
    }
    int32_t coins() const { return DataController::instance()->coins(); }

    engine::Scene* scene_ = nullptr;
    int made_ = 0;
};

TEST_F(CoinStoreTest, AFreshInstallEnablesTheFirstOffer) {
    store();
    EXPECT_EQ(enabled(), std::vector<int>{0});
}

TEST_F(CoinStoreTest, EachGrantedRewardPaysItsOfferAndEnablesTheNextRoundTheRow) {
    // Starting at the last offer makes the first reward wrap, so the row goes 2, 0, 1, 2, 0.
    world.store().setInt("RewardGranted", 2);
    StoreManager& shop = store();
    EXPECT_EQ(enabled(), std::vector<int>{2});
    // The amounts are out of step with the row on purpose of the check: the store pays what the
    // caller asked for, whichever offer is enabled.
    const int amounts[] = {300, 100, 150, 200};
    const int next[] = {0, 1, 2, 0};
    int32_t balance = coins();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        shop.GetCoinsByAD(amounts[k]);
        EXPECT_TRUE(shop._isRewardedAD);
        rewardedAdCloses();
        balance += amounts[k];
        EXPECT_EQ(coins(), balance);
        EXPECT_EQ(enabled(), std::vector<int>{next[k]});
        EXPECT_EQ(world.store().getInt("RewardGranted"), next[k]);
    }
    EXPECT_EQ(world.trace("coins_rewarded").size(), 4u);
}

TEST_F(CoinStoreTest, AnAdWatchedForAnotherPurposePaysNothingAndALaterRequestReplacesTheAmount) {
    StoreManager& shop = store();
    const int32_t before = coins();
    rewardedAdCloses();
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(enabled(), std::vector<int>{0});
    shop.GetCoinsByAD(100);
    shop.GetCoinsByAD(250);
    rewardedAdCloses();
    EXPECT_EQ(coins(), before + 250);
    // The first close has lowered the flag, so a second one finds no request and pays nothing.
    rewardedAdCloses();
    EXPECT_EQ(coins(), before + 250) << "paid once";
}

TEST_F(CoinStoreTest, AStoredPositionOutsideTheRowStartsItAgainAtTheFirstOffer) {
    // With three offers, 3 is the first position past the end. The corrected 0 is also written
    // back, not just used for this run.
    for (int stored : {3, 7, -1}) {
        SCOPED_TRACE(stored);
        world.store().setInt("RewardGranted", stored);
        store();
        EXPECT_EQ(enabled(), std::vector<int>{0});
        EXPECT_EQ(world.store().getInt("RewardGranted"), 0);
    }
}

TEST_F(CoinStoreTest, AnEmptyRowStillPaysAndEnablesNothing) {
    StoreManager& shop = store(0);
    const int32_t before = coins();
    shop.GetCoinsByAD(50);
    rewardedAdCloses();
    EXPECT_EQ(coins(), before + 50);
    // The dispatch raised the position to 1, but an empty row has no such place, so it ends at 0
    // again.
    EXPECT_EQ(world.store().getInt("RewardGranted"), 0);
    EXPECT_EQ(world.logLinesContaining("the store has no offers"), 1u);
}

} // namespace
