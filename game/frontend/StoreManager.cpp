/*
 * Pays coins for rewarded ads and decides which store offer can be pressed. GetCoinsByAD() notes
 * the amount and asks for the ad; the member RewardGranted() pays it and then enables the offer
 * whose index DataController::RewardGranted() returns.
 */
#include "game/frontend/StoreManager.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/progress/DataController.h"

#include <cstddef>

namespace game {

void StoreManager::describe(engine::TypeBuilder<StoreManager>& b) {
    b.field("StoreBtns", &StoreManager::StoreBtns)
        .runtime("_reward", &StoreManager::_reward)
        .runtime("_isRewardedAD", &StoreManager::_isRewardedAD)
        .runtime("adManager", &StoreManager::adManager)
        .operation("GetCoinsByAD", &StoreManager::GetCoinsByAD)
        .operation("RewardGranted", &StoreManager::RewardGranted);
}

void StoreManager::awake() { instance = this; }

void StoreManager::start() {
    adManager = AdManager::Instance();
    if (StoreBtns.empty()) {
        engine::ComponentFaults::warnOnce(*this, "StoreBtns", "the store has no offers");
        return;
    }
    // Switches on the current offer alone; the other buttons keep the state they already have.
    setInteractable(static_cast<std::size_t>(enabledOffer()), true);
}

int32_t StoreManager::enabledOffer() {
    const int32_t offer = DataController::RewardGranted();
    // With 3 offers a stored 2 is kept, while 3 is reset to 0 in the store too. An empty list also
    // gives 0, which is no valid index, so callers must check StoreBtns before using it.
    if (offer >= 0 && static_cast<std::size_t>(offer) < StoreBtns.size()) return offer;
    DataController::RewardGranted(0);
    return 0;
}

void StoreManager::setInteractable(std::size_t offer, bool interactable) {
    if (engine::ui::Button* button = engine::ComponentFaults::reach(*this, StoreBtns[offer], {"StoreBtns", offer}))
        button->interactable(interactable);
}

void StoreManager::GetCoinsByAD(int32_t Coins) {
    // Set before the ad is requested, because RewardGranted() takes no amount and pays what is
    // held here. A later request replaces it.
    _reward = Coins;
    _isRewardedAD = true;
    // Without a manager the request stays pending for a rewarded ad that closes later.
    if (AdManager* ads = adManager.get()) ads->ShowRewarded();
}

void StoreManager::RewardGranted() {
    if (DataController* data = DataController::instance()) {
        // The balance on screen follows through the store's coinsChanged.
        data->AddCoins(_reward);
        engine::Engine::current().trace().record("coins_rewarded", {{"coins", _reward}, {"balance", data->coins()}});
    } else {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; {} coins not paid", _reward);
    }
    // All offers go off first, so the one enabled before does not stay on when the index has
    // moved.
    for (std::size_t offer = 0; offer < StoreBtns.size(); ++offer) setInteractable(offer, false);
    const int32_t offer = enabledOffer();
    if (!StoreBtns.empty()) setInteractable(static_cast<std::size_t>(offer), true);
}

} // namespace game
