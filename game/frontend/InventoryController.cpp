/*
 * Runs the garage by moving one index, tempSelectedItem, through the vehicle tables and refreshing
 * the model, stat bars, price and buttons around it. Browsing, cancelling and opening the garage
 * all end in SelectInventoryItem, which also stores an owned vehicle as the player's choice.
 * Buying takes one of two paths, coins at once or a rewarded ad that reports back later, and both
 * meet in markShownOwned. Ownership and coins live in DataController, which is fetched on demand,
 * so the methods have to cope with its absence.
 */
#include "game/frontend/InventoryController.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/frontend/LoadingController.h"
#include "game/progress/DataController.h"

#include <glm/geometric.hpp>

#include <array>
#include <cstddef>
#include <string>

namespace game {
namespace {

// 1e-5 squared in single precision: a recorded position nearer the origin counts as none.
constexpr float kNoPositionSquared = 9.9999994e-11f;

// Switches an object on or off, and leaves things as they are when the reference cannot be
// reached.
void setActive(const engine::Component& owner, const engine::Ref<engine::SceneObject>& object,
               engine::ComponentFaults::Subject subject, bool active) {
    if (engine::SceneObject* target = engine::ComponentFaults::reach(owner, object, subject)) target->setActive(active);
}

// The same for a reference to a component, where the object that carries it is switched. For a
// plain SceneObject reference both overloads fit and the non-template one above is chosen.
template <class T>
void setActive(const engine::Component& owner, const engine::Ref<T>& component, engine::ComponentFaults::Subject subject,
               bool active) {
    if (T* target = engine::ComponentFaults::reach(owner, component, subject)) target->sceneObject().setActive(active);
}

} // namespace

// Entries given with runtime are values this class assigns while it runs, such as the index on
// show; those given with field are the tables and references it reads.
void InventoryController::describe(engine::TypeBuilder<InventoryController>& b) {
    b.field("InventoryItems", &InventoryController::InventoryItems)
        .field("WeaponsStates", &InventoryController::WeaponsStates)
        .field("Items", &InventoryController::Items)
        .field("Buy", &InventoryController::Buy)
        .field("GetFree", &InventoryController::GetFree)
        .field("Selected", &InventoryController::Selected)
        .field("PriceText", &InventoryController::PriceText)
        .runtime("i", &InventoryController::i)
        .runtime("tempSelectedItem", &InventoryController::tempSelectedItem)
        .runtime("inventoryItemButtonsLength", &InventoryController::inventoryItemButtonsLength)
        .field("WeaponsStatsFillBar", &InventoryController::WeaponsStatsFillBar)
        .field("_notEnoughCoins", &InventoryController::_notEnoughCoins)
        .field("rewardedPanel", &InventoryController::rewardedPanel)
        .runtime("_dataController", &InventoryController::_dataController)
        .runtime("_loadingController", &InventoryController::_loadingController)
        .runtime("itemsLength", &InventoryController::itemsLength)
        .runtime("originalPos", &InventoryController::originalPos)
        .runtime("isUnlockByAD", &InventoryController::isUnlockByAD)
        .operation("SelectInventoryItem", &InventoryController::SelectInventoryItem)
        .operation("UnlockingInventoryItem", &InventoryController::UnlockingInventoryItem)
        .operation("Display", &InventoryController::Display)
        .operation("cancelInventoryItem", &InventoryController::cancelInventoryItem)
        .operation("BuyInventoryItem", &InventoryController::BuyInventoryItem)
        .operation("UnlockInventoryItem", &InventoryController::UnlockInventoryItem)
        .operation("NotEnough", &InventoryController::NotEnough)
        .operation("AfteradUnlockItem", &InventoryController::AfteradUnlockItem)
        .operation("mainMenuPlayBtn", &InventoryController::mainMenuPlayBtn);
}

// A second controller that wakes later replaces the first as instance.
void InventoryController::awake() { instance = this; }

void InventoryController::start() {
    _dataController = DataController::instance();
    _loadingController = LoadingController::instance();
    showStoredVehicle();
}

// With vehicle 1 on show and vehicle 3 stored, the step is 3 - 1 = 2 and browsing lands on 3. When
// the stored one is already on show the step is 0, which still refreshes the display.
void InventoryController::showStoredVehicle() {
    SelectInventoryItem(DataController::lastSelectedInventoryItem() - tempSelectedItem);
}

// Looks the store up again while the reference is empty, so a call that comes before start, or a
// store that appears later, still works. Callers must handle null.
DataController* InventoryController::progress() {
    if (!_dataController) _dataController = DataController::instance();
    if (!_dataController)
        engine::ComponentFaults::warnOnce(*this, "_dataController", "no progress store; ownership and coins are unknown");
    return _dataController.get();
}

bool InventoryController::hasItem(int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < Items.size();
}

// The pointer leads into InventoryItems, so it must not be kept across a change of that table's
// size. A negative index is reported under slot 0 because the subject needs an unsigned number,
// while the message keeps the real index.
InventoryItem* InventoryController::entry(int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < InventoryItems.size())
        return &InventoryItems[static_cast<std::size_t>(index)];
    engine::ComponentFaults::warnOnce(*this, {"InventoryItems", static_cast<std::size_t>(index < 0 ? 0 : index)},
                                      "vehicle {} has no entry ({} entries); it has no price and cannot be bought", index,
                                      InventoryItems.size());
    return nullptr;
}

// Works in a fixed order: hide all models, move the index, show the new model, then refresh stats,
// marks and price. The member i serves as the loop counter for the marks, so its value does not
// last between calls.
void InventoryController::SelectInventoryItem(int32_t a) {
    itemsLength = static_cast<int32_t>(Items.size());
    if (itemsLength == 0) {
        engine::ComponentFaults::warnOnce(*this, "Items", "the garage has no vehicles to show");
        return;
    }
    for (int32_t k = 0; k < itemsLength; ++k) {
        engine::SceneObject* item = engine::ComponentFaults::reach(*this, Items[static_cast<std::size_t>(k)],
                                                                   {"Items", static_cast<std::size_t>(k)});
        if (!item) continue;
        item->setActive(false);
        // tempSelectedItem still names the vehicle being left, so this must run before the index
        // moves. It undoes any movement of the model while it was on show. On the first call
        // originalPos is still zero and is skipped, otherwise the model would jump to the origin.
        if (k == tempSelectedItem && glm::dot(originalPos, originalPos) >= kNoPositionSquared)
            item->transform().position(originalPos);
    }
    // With five vehicles, a step of 1 from index 4 gives 5 and lands on 0, and a step of -1 from 0
    // lands on 4. The overshoot is not carried over: a step of 3 from index 4 gives 7 and also
    // lands on 0.
    int32_t t = tempSelectedItem + a;
    if (t >= itemsLength) t = 0;
    if (t < 0) t = itemsLength - 1;
    tempSelectedItem = t;
    // Records where the new model stands, for the next change of vehicle and for mainMenuPlayBtn.
    // If the slot is empty, originalPos keeps the previous vehicle's position.
    if (engine::SceneObject* shown = Items[static_cast<std::size_t>(t)].get()) {
        originalPos = shown->transform().position();
        shown->setActive(true);
    }
    showStats(t);
    for (i = 0; i < itemsLength && static_cast<std::size_t>(i) < InventoryItems.size(); ++i)
        setActive(*this, InventoryItems[static_cast<std::size_t>(i)].selectedImage,
                  {"InventoryItems", static_cast<std::size_t>(i), "selectedImage"}, false);
    // Without a store the vehicle counts as not owned, so it is not saved as the choice and its
    // price is shown.
    DataController* data = progress();
    const bool owned = data && data->GetUnlockInventoryItem(t);
    if (owned) DataController::lastSelectedInventoryItem(t);
    showOwned(owned);
    if (!owned) showPrice(t);
}

void InventoryController::showStats(int32_t index) {
    // A vehicle without stats shows empty bars rather than the last vehicle's.
    InventoryItemStats stats;
    if (index >= 0 && static_cast<std::size_t>(index) < WeaponsStates.size())
        stats = WeaponsStates[static_cast<std::size_t>(index)];
    else
        engine::ComponentFaults::warnOnce(*this, {"WeaponsStates", static_cast<std::size_t>(index)},
                                          "vehicle {} has no stats ({} given); its bars show empty", index,
                                          WeaponsStates.size());
    // The order here decides which bar shows which value: bar 0 takes Damage and bar 3 takes
    // RateOfFire.
    const std::array<float, 4> fills{stats.Damage, stats.Recoil, stats.MagClip, stats.RateOfFire};
    for (std::size_t bar = 0; bar < fills.size(); ++bar) {
        // With three bars wired, the first three are filled before the shortage is logged and the
        // loop ends. An unreachable image inside the list costs just its own bar.
        if (bar >= WeaponsStatsFillBar.size()) {
            engine::ComponentFaults::warnOnce(*this, "WeaponsStatsFillBar", "{} stat bars given, 4 wanted",
                                              WeaponsStatsFillBar.size());
            return;
        }
        if (engine::ui::Image* image =
                engine::ComponentFaults::reach(*this, WeaponsStatsFillBar[bar], {"WeaponsStatsFillBar", bar}))
            image->fillAmount(fills[bar]);
    }
}

void InventoryController::showOwned(bool owned) {
    setActive(*this, Buy, "Buy", !owned);
    setActive(*this, GetFree, "GetFree", !owned);
    setActive(*this, Selected, "Selected", owned);
}

// A vehicle without an entry gets an empty text, so the previous vehicle's price does not stay on
// screen.
void InventoryController::showPrice(int32_t index) {
    engine::ui::Text* text = engine::ComponentFaults::reach(*this, PriceText, "PriceText");
    if (!text) return;
    const InventoryItem* item = entry(index);
    text->text = item ? std::to_string(item->price) : std::string();
}

// Goes by the length of InventoryItems rather than Items, since the badges belong to the entries.
// Without a store the badges stay as they are.
void InventoryController::UnlockingInventoryItem() {
    inventoryItemButtonsLength = static_cast<int32_t>(InventoryItems.size());
    DataController* data = progress();
    if (!data) return;
    for (i = 0; i < inventoryItemButtonsLength; ++i)
        setActive(*this, InventoryItems[static_cast<std::size_t>(i)].inventoryItemlockButtons,
                  {"InventoryItems", static_cast<std::size_t>(i), "inventoryItemlockButtons"},
                  !data->GetUnlockInventoryItem(i));
}

void InventoryController::Display() {
    UnlockingInventoryItem();
    showStoredVehicle();
}

void InventoryController::cancelInventoryItem() { showStoredVehicle(); }

// The ad path just starts the ad and returns; the vehicle is granted later in AfteradUnlockItem.
// The coin path buys when the balance equals the price, so 500 coins are enough for a price of
// 500, and 499 bring up the notice.
void InventoryController::BuyInventoryItem(bool isByAd) {
    if (isByAd) {
        // The ad manager's reward dispatch calls AfteradUnlockItem when a rewarded ad closes.
        if (AdManager* ads = AdManager::Instance()) {
            isUnlockByAD = true;
            ads->ShowRewarded();
        }
        return;
    }
    DataController* data = progress();
    const InventoryItem* item = entry(tempSelectedItem);
    if (!data || !item) return;
    if (data->coins() < item->price) {
        startRoutine(NotEnough());
        return;
    }
    UnlockInventoryItem();
    showOwned(true);
}

// Expects the balance to have been compared with the price already, as BuyInventoryItem does,
// because it takes the coins without comparing.
void InventoryController::UnlockInventoryItem() {
    DataController* data = progress();
    const InventoryItem* item = entry(tempSelectedItem);
    if (!data || !item) return;
    const int32_t price = item->price;
    data->SetUnlockInventoryItem(tempSelectedItem);
    // The balance on screen follows through the store's coinsChanged.
    data->RemoveCoins(price);
    markShownOwned("coins", price);
}

// Grants whichever vehicle tempSelectedItem names when the reward arrives.
void InventoryController::AfteradUnlockItem() {
    showOwned(true);
    setActive(*this, rewardedPanel, "rewardedPanel", false);
    DataController* data = progress();
    if (!data) return;
    data->SetUnlockInventoryItem(tempSelectedItem);
    markShownOwned("ad", 0);
}

// Common end of both purchase paths. A vehicle granted by ad may have no entry: then there is no
// badge or mark to switch, but it still becomes the stored vehicle and the unlock is still traced.
// Call it after coins are removed, so that the traced balance is the one left over.
void InventoryController::markShownOwned(const char* how, int32_t price) {
    InventoryItem* item = entry(tempSelectedItem);
    if (item)
        setActive(*this, item->inventoryItemlockButtons,
                  {"InventoryItems", static_cast<std::size_t>(tempSelectedItem), "inventoryItemlockButtons"}, false);
    DataController::lastSelectedInventoryItem(tempSelectedItem);
    if (item)
        setActive(*this, item->selectedImage,
                  {"InventoryItems", static_cast<std::size_t>(tempSelectedItem), "selectedImage"}, true);
    DataController* data = progress();
    engine::Engine::current().trace().record(
        "vehicle_unlocked",
        {{"item", tempSelectedItem}, {"by", how}, {"price", price}, {"coins", data ? data->coins() : 0}});
}

// A coroutine, so it has to be started with startRoutine, and the wait suspends it without holding
// up the frame. The reference is resolved again after the wait instead of keeping a pointer across
// it.
engine::Routine InventoryController::NotEnough() {
    setActive(*this, _notEnoughCoins, "_notEnoughCoins", true);
    co_await engine::seconds(kNoticeSeconds);
    setActive(*this, _notEnoughCoins, "_notEnoughCoins", false);
}

// Null covers both an index outside Items and an empty slot, and nothing is logged for either.
engine::SceneObject* InventoryController::shownItem() const {
    return hasItem(tempSelectedItem) ? Items[static_cast<std::size_t>(tempSelectedItem)].get() : nullptr;
}

// Uses the position SelectInventoryItem recorded, so it relies on a vehicle having been shown
// first.
void InventoryController::mainMenuPlayBtn() {
    if (!hasItem(tempSelectedItem)) return;
    if (engine::SceneObject* shown = engine::ComponentFaults::reach(
            *this, Items[static_cast<std::size_t>(tempSelectedItem)], {"Items", static_cast<std::size_t>(tempSelectedItem)}))
        shown->transform().position(originalPos);
}

} // namespace game
