#pragma once

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/frontend/InventoryItem.h"
#include "game/frontend/InventoryItemStats.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

namespace game {

class DataController;
class LoadingController;

// The garage of the main menu: one vehicle model on show at a time, with its four stat bars
// and either the selected mark (owned) or its price with buy and get-for-an-ad. Showing an
// owned vehicle makes it the player's vehicle at once. Vehicles are addressed by their
// zero-based index into Items, InventoryItems and WeaponsStates alike.
//
// Tables shorter than Items do not stop the garage: a vehicle without stats shows empty bars,
// one without an entry shows no price and cannot be bought (each logged once).
class InventoryController : public engine::Component {
public:
    static constexpr float kNoticeSeconds = 1.0f;

    static inline engine::Ref<InventoryController> instance;
    std::vector<InventoryItem> InventoryItems;
    std::vector<InventoryItemStats> WeaponsStates;
    std::vector<engine::Ref<engine::SceneObject>> Items;
    engine::Ref<engine::ui::Button> Buy;
    engine::Ref<engine::ui::Button> GetFree;
    engine::Ref<engine::SceneObject> Selected;
    engine::Ref<engine::ui::Text> PriceText;
    int32_t i = 0;
    int32_t tempSelectedItem = 0;
    int32_t inventoryItemButtonsLength = 0;
    std::vector<engine::Ref<engine::ui::Image>> WeaponsStatsFillBar;
    engine::Ref<engine::SceneObject> _notEnoughCoins;
    engine::Ref<engine::SceneObject> rewardedPanel;
    engine::Ref<DataController> _dataController;
    engine::Ref<LoadingController> _loadingController;
    int32_t itemsLength = 0;
    glm::vec3 originalPos{0.0f};
    bool isUnlockByAD = false;

    static void describe(engine::TypeBuilder<InventoryController>& b);

    void awake() override;
    void start() override;

    // Browses by a step (positive or negative) from the vehicle on show; a step past either
    // end lands on the other end, whatever its size.
    void SelectInventoryItem(int32_t a);
    // Shows each vehicle's lock badge exactly while it is not owned.
    void UnlockingInventoryItem();
    // Refreshes the badges and shows the stored vehicle.
    void Display();
    // Shows the stored vehicle again (leaving a vehicle that was only looked at).
    void cancelInventoryItem();
    // With coins (false) or for a rewarded ad (true).
    void BuyInventoryItem(bool isByAd);
    // The purchase with coins of the vehicle on show.
    void UnlockInventoryItem();
    // The shortage notice, shown for kNoticeSeconds of game time.
    engine::Routine NotEnough();
    // Grants the vehicle on show after a rewarded ad; no coins change.
    void AfteradUnlockItem();
    // Puts the model on show back where it stood when it was shown.
    void mainMenuPlayBtn();

    // The model on show; null when there is none.
    engine::SceneObject* shownItem() const;
    // Buy and get-free for a vehicle not owned, the selected mark for an owned one.
    void showOwned(bool owned);

private:
    // Browsing by the difference to the stored vehicle lands on it from wherever the garage is.
    void showStoredVehicle();
    bool hasItem(int32_t index) const;
    // The entry of a vehicle; null, logged once, when the table has none.
    InventoryItem* entry(int32_t index);
    void showStats(int32_t index);
    void showPrice(int32_t index);
    // After the vehicle on show was recorded as owned: its badge goes, it becomes the stored
    // vehicle and shows its selected mark.
    void markShownOwned(const char* how, int32_t price);
    DataController* progress();
};

} // namespace game
