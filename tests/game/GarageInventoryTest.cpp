// The garage: browsing the vehicles, the stored choice, buying with coins or for an ad, the
// shortage notice, and tables that do not cover every vehicle.
#include "GameWorld.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/GarageControls.h"
#include "game/frontend/InventoryController.h"
#include "game/vehicle/MechanicTuning.h"

#include <fmt/format.h>

#include <string>
#include <vector>

using namespace game;

namespace {

// Drives InventoryController directly, without clicks, on a small scene of plain objects. garage()
// writes the scene as JSON, steps the first frame and hands back the controller; tests then call
// its methods and read the outcome from object visibility, texts, the store, traces and the log.
// Anything the garage should find at start, such as coins or owned vehicles, goes into the store
// before garage() is called. Vehicles are known by index, so A, B and C are 0, 1 and 2 in the
// store's keys. Two tests build their own scenes for a garage without vehicles and for vehicles
// without tuning or paint.
class GarageInventoryTest : public game::testing::GameWorldTest {
protected:
    // Three vehicles A, B, C at x = 1, 2, 3 priced 0, 250 and 1000, with the first `entries`
    // garage entries and the first `stats` stat records.
    InventoryController& garage(std::size_t entries = 3, std::size_t stats = 3) {
        const std::vector<std::string> names{"A", "B", "C"};
        const int prices[] = {0, 250, 1000};
        // Four JSON fragments, one for each list that the scene below takes in. Three put a comma
        // before every element but the first; itemsUi puts one before each, because it continues a
        // list that already ends in Bar3.
        std::string items, itemsUi, inventory, states;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string& n = names[k];
            items += fmt::format(R"({}{{"name": "{}", "transform": {{"position": [{}, 0, 0]}}}})", k ? "," : "", n, k + 1);
            itemsUi += fmt::format(R"(,{{"name": "{0}", "children": [{{"name": "Sel"}}, {{"name": "Lock"}}]}})", n);
            // Entries and stats are cut off separately, while all three models are always listed
            // in Items. garage(2, 1) thus gives A both, B only an entry with its price, and C
            // neither.
            if (k < entries)
                inventory += fmt::format(R"({0}{{"selectedImage": "@Ui/{1}/Sel", "inventoryItemlockButtons": "@Ui/{1}/Lock", "price": {2}}})",
                                         k ? "," : "", n, prices[k]);
            // Only Damage differs between vehicles: 0.1, 0.2 and 0.3 for A, B and C. The other
            // three values are the same for each, so they cannot tell one vehicle's bars from
            // another's.
            if (k < stats)
                states += fmt::format(R"({}{{"Damage": {}, "Recoil": 0.2, "MagClip": 0.3, "RateOfFire": 0.4}})", k ? "," : "",
                                      0.1 * static_cast<double>(k + 1));
        }
        // The placeholders are filled by position: models, their badges, garage entries, stat
        // records. Notice starts inactive, so seeing it active means that a press raised it.
        // Rewarded starts active, so a test can see it being closed.
        engine::Scene& scene = world.sceneFromJson(fmt::format(R"({{"objects": [
            {{"name": "Progress", "components": [{{"type": "DataController"}}]}},
            {{"name": "Cars", "children": [{}]}},
            {{"name": "Ui", "children": [
                {{"name": "Buy", "components": [{{"type": "Button"}}]}},
                {{"name": "GetFree", "components": [{{"type": "Button"}}]}},
                {{"name": "Selected"}}, {{"name": "Notice", "active": false}}, {{"name": "Rewarded"}},
                {{"name": "Price", "components": [{{"type": "Text"}}]}},
                {{"name": "Bar0", "components": [{{"type": "Image"}}]}}, {{"name": "Bar1", "components": [{{"type": "Image"}}]}},
                {{"name": "Bar2", "components": [{{"type": "Image"}}]}}, {{"name": "Bar3", "components": [{{"type": "Image"}}]}}
                {}]}},
            {{"name": "Garage", "components": [{{"type": "InventoryController", "fields": {{
                "InventoryItems": [{}], "WeaponsStates": [{}], "Items": ["@Cars/A", "@Cars/B", "@Cars/C"],
                "Buy": "@Ui/Buy", "GetFree": "@Ui/GetFree", "Selected": "@Ui/Selected", "PriceText": "@Ui/Price",
                "WeaponsStatsFillBar": ["@Ui/Bar0", "@Ui/Bar1", "@Ui/Bar2", "@Ui/Bar3"],
                "_notEnoughCoins": "@Ui/Notice", "rewardedPanel": "@Ui/Rewarded"}}}}]}}]}})",
                                                              items, itemsUi, inventory, states));
        scene_ = &scene;
        world.step(); // the first frame: the stored vehicle comes on show
        return *InventoryController::instance;
    }

    // The path must name an object in the scene, since the result of find is dereferenced
    // directly.
    engine::SceneObject& object(const std::string& path) const { return *scene_->find(path); }
    bool active(const std::string& path) const { return object(path).activeInHierarchy(); }
    std::string price() const { return object("Ui/Price").getComponent<engine::ui::Text>()->text; }
    float bar(int k) const { return object("Ui/Bar" + std::to_string(k)).getComponent<engine::ui::Image>()->fillAmount(); }
    // Collects every visible model, so comparing with a list of one also proves that the others
    // are hidden.
    std::vector<std::string> shown() const {
        std::vector<std::string> on;
        for (const char* n : {"A", "B", "C"})
            if (active(std::string("Cars/") + n)) on.emplace_back(n);
        return on;
    }
    // Not the opposite of forSaleShows(): a half-updated panel, with both Selected and Buy visible
    // for instance, fails both.
    bool ownedShows() const { return active("Ui/Selected") && !active("Ui/Buy") && !active("Ui/GetFree"); }
    bool forSaleShows() const { return !active("Ui/Selected") && active("Ui/Buy") && active("Ui/GetFree"); }
    int32_t coins() const { return DataController::instance()->coins(); }

    engine::Scene* scene_ = nullptr;
};

TEST_F(GarageInventoryTest, BrowsingWrapsToTheOtherEndWhateverTheStep) {
    struct Case {
        int32_t from, step, to;
    };
    InventoryController& g = garage();
    // A step past either end lands on the opposite end: 1 + 5 = 6 is beyond index 2 and gives 0,
    // and 1 - 5 = -4 gives 2. A step of 2 from 0 stays in range and gives 2.
    for (const Case& c : {Case{2, 1, 0}, Case{0, -1, 2}, Case{1, 5, 0}, Case{1, -5, 2}, Case{0, 2, 2}, Case{2, -1, 1}}) {
        SCOPED_TRACE(fmt::format("from {} by {}", c.from, c.step));
        // Steps are relative, so the distance from wherever the last case ended brings the garage
        // to the start. Both indices lie in 0 to 2, so this move never wraps; it can be a step of
        // 0, as before the second case.
        g.SelectInventoryItem(c.from - g.tempSelectedItem);
        g.SelectInventoryItem(c.step);
        EXPECT_EQ(g.tempSelectedItem, c.to);
        EXPECT_EQ(shown(), std::vector<std::string>{std::string(1, static_cast<char>('A' + c.to))});
    }
}

TEST_F(GarageInventoryTest, AFreshInstallShowsVehicleZeroOwnedWithItsStats) {
    garage();
    EXPECT_EQ(shown(), std::vector<std::string>{"A"});
    EXPECT_TRUE(ownedShows()) << "vehicle 0 is owned on a fresh install";
    // The bars follow the order Damage, Recoil, MagClip, RateOfFire.
    EXPECT_FLOAT_EQ(bar(0), 0.1f);
    EXPECT_FLOAT_EQ(bar(1), 0.2f);
    EXPECT_FLOAT_EQ(bar(2), 0.3f);
    EXPECT_FLOAT_EQ(bar(3), 0.4f);
}

TEST_F(GarageInventoryTest, AnOwnedVehicleBecomesTheStoredOneTheMomentItIsShown) {
    // Only C is marked as owned. Browsing from A therefore passes B, which is for sale, before it
    // reaches a vehicle that may become the stored choice.
    world.store().setInt("InventoryItemUnlocked2", 1);
    InventoryController& g = garage();
    g.SelectInventoryItem(1);
    EXPECT_TRUE(forSaleShows());
    EXPECT_EQ(price(), "250");
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 0) << "a vehicle not owned is not chosen";
    g.SelectInventoryItem(1);
    EXPECT_TRUE(ownedShows());
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 2) << "no confirmation needed";
}

TEST_F(GarageInventoryTest, TheStoredVehicleIsOnShowAtStartAndAfterDisplayOrCancelFromAnyVehicle) {
    world.store().setInt("InventoryItemUnlocked2", 1);
    world.store().setInt("lastSelectedInventoryItem", 2);
    InventoryController& g = garage();
    EXPECT_EQ(shown(), std::vector<std::string>{"C"});
    // B is not owned, so showing it leaves the stored choice at 2. The return must be worked out
    // from the vehicle on show: a step of 2 from index 1 would give 3 and wrap round to A.
    g.SelectInventoryItem(-1);
    g.cancelInventoryItem();
    EXPECT_EQ(shown(), std::vector<std::string>{"C"}) << "from vehicle 1, not a step of 2 from there";
    g.SelectInventoryItem(-1);
    g.Display();
    EXPECT_EQ(shown(), std::vector<std::string>{"C"});
    EXPECT_TRUE(active("Ui/B/Lock")) << "the badges are refreshed";
    EXPECT_FALSE(active("Ui/C/Lock"));
}

TEST_F(GarageInventoryTest, BuyingWithExactlyThePriceLeavesNoCoinsAndOwnsTheVehicle) {
    world.store().setInt("coins", 250);
    InventoryController& g = garage();
    g.UnlockingInventoryItem();
    // Confirms that the lock badge is on before the purchase, so that its absence afterwards is a
    // real change.
    ASSERT_TRUE(active("Ui/B/Lock"));
    g.SelectInventoryItem(1);
    // The argument picks the way of paying: false spends coins, true asks for an ad.
    g.BuyInventoryItem(false);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(world.store().getInt("InventoryItemUnlocked1"), 1);
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 1);
    EXPECT_TRUE(ownedShows());
    EXPECT_FALSE(active("Ui/B/Lock"));
    EXPECT_TRUE(active("Ui/B/Sel"));
    // The count is asserted first because the lines after it index element 0. The traced coins are
    // the balance after payment, 250 - 250 = 0.
    ASSERT_EQ(world.trace("vehicle_unlocked").size(), 1u);
    EXPECT_EQ(world.trace("vehicle_unlocked")[0]["price"], 250);
    EXPECT_EQ(world.trace("vehicle_unlocked")[0]["coins"], 0);
}

TEST_F(GarageInventoryTest, TwoShortPressesWithinASecondHideTheNotice1sAfterTheFirst) {
    // One coin short of B's price of 250.
    world.store().setInt("coins", 249);
    InventoryController& g = garage();
    g.SelectInventoryItem(1);
    g.BuyInventoryItem(false);
    EXPECT_TRUE(active("Ui/Notice"));
    world.stepSeconds(0.5f);
    g.BuyInventoryItem(false);
    // The clock now stands at 0.95 s, and at 1.05 s after the next wait. Had the second press
    // restarted the second, the notice would stay until 1.5 s and the check at 1.05 s would fail.
    world.stepSeconds(0.45f);
    EXPECT_TRUE(active("Ui/Notice"));
    world.stepSeconds(0.1f);
    EXPECT_FALSE(active("Ui/Notice")) << "1 s after the first press";
    // Goes on to 1.65 s, past the 1.5 s at which the second press's own second would end.
    world.stepSeconds(0.6f);
    EXPECT_FALSE(active("Ui/Notice")) << "and the second press does not bring it back";
    EXPECT_EQ(coins(), 249);
    // Checks for the key itself, so even a stored 0 would fail.
    EXPECT_FALSE(world.store().hasKey("InventoryItemUnlocked1"));
    EXPECT_TRUE(forSaleShows());
}

TEST_F(GarageInventoryTest, AnAdGrantsTheVehicleOnShowWithoutCoins) {
    world.store().setInt("coins", 10);
    InventoryController& g = garage();
    g.SelectInventoryItem(2);
    g.BuyInventoryItem(true);
    EXPECT_FALSE(g.isUnlockByAD) << "no ad manager: no request";
    EXPECT_TRUE(forSaleShows());

    // Called directly in place of a finished ad. It takes no index: the vehicle granted is the one
    // on show, here C at index 2, whose price of 1000 is far above the 10 coins held.
    g.AfteradUnlockItem();
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(world.store().getInt("InventoryItemUnlocked2"), 1);
    EXPECT_EQ(DataController::lastSelectedInventoryItem(), 2);
    EXPECT_TRUE(ownedShows());
    EXPECT_FALSE(active("Ui/Rewarded"));
    EXPECT_FALSE(active("Ui/C/Lock"));
    EXPECT_TRUE(active("Ui/C/Sel"));
}

TEST_F(GarageInventoryTest, AMovedModelGoesBackWhereItWasShown) {
    InventoryController& g = garage();
    object("Cars/A").transform().position({1, 5, 9});
    g.mainMenuPlayBtn();
    EXPECT_EQ(object("Cars/A").transform().position(), glm::vec3(1, 0, 0));
    // Moved again because the play button has just put it back; this time browsing has to do it.
    object("Cars/A").transform().position({1, 5, 9});
    g.SelectInventoryItem(1);
    EXPECT_EQ(object("Cars/A").transform().position(), glm::vec3(1, 0, 0)) << "browsing away puts it back too";
    // The remembered place now belongs to B, which stands at x = 2.
    EXPECT_EQ(g.originalPos, glm::vec3(2, 0, 0));
}

TEST_F(GarageInventoryTest, AVehicleWithoutStatsShowsEmptyBarsAndOneWithoutEntryCannotBeBought) {
    // More than any price in the garage, so a refused purchase cannot be put down to a lack of
    // coins.
    world.store().setInt("coins", 5000);
    InventoryController& g = garage(2, 1);
    g.SelectInventoryItem(1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bar(k), 0.0f) << "bar " << k << " does not keep vehicle 0's stats";
    EXPECT_EQ(price(), "250");
    g.SelectInventoryItem(1);
    EXPECT_EQ(price(), "") << "no entry, no price";
    g.BuyInventoryItem(false);
    // Leaving and coming back shows vehicles 1 and 2 a second time and repeats the refused
    // purchase, which is what gives the counts of one log line below their meaning.
    g.SelectInventoryItem(-1);
    g.SelectInventoryItem(1);
    g.BuyInventoryItem(false);
    EXPECT_EQ(coins(), 5000);
    EXPECT_FALSE(world.store().hasKey("InventoryItemUnlocked2"));
    EXPECT_EQ(world.logLinesContaining("vehicle 2 has no entry"), 1u) << "logged once";
    EXPECT_EQ(world.logLinesContaining("vehicle 1 has no stats"), 1u);
}

TEST_F(GarageInventoryTest, AGarageWithoutVehiclesShowsNothingAndSaysSoOnce) {
    engine::Scene& scene = world.sceneFromJson(R"({"objects": [{"name": "Progress", "components": [{"type": "DataController"}]},
        {"name": "Garage", "components": [{"type": "InventoryController"}]}]})");
    world.step();
    InventoryController& g = *scene.find("Garage")->getComponent<InventoryController>();
    // With no Items to index, each of these calls must return without touching a model, and all of
    // them together with the first frame share one log line.
    g.SelectInventoryItem(1);
    g.BuyInventoryItem(false);
    g.AfteradUnlockItem();
    g.mainMenuPlayBtn();
    EXPECT_EQ(world.logLinesContaining("the garage has no vehicles to show"), 1u);
}

} // namespace

namespace {

TEST_F(GarageInventoryTest, ControlsForAVehicleWithoutTuningOrPaintChangeNothingAndSaySoOnce) {
    engine::Scene& scene = world.sceneFromJson(R"({"objects": [
        {"name": "Progress", "components": [{"type": "DataController"}]},
        {"name": "Bare", "components": [{"type": "MechanicTuning", "fields": {"MDefault": {"KEY": "Bare"}}}]},
        {"name": "Plain"},
        {"name": "Radius", "components": [{"type": "Slider"}]},
        {"name": "Garage", "components": [{"type": "InventoryController", "fields": {"Items": ["@Plain", "@Bare"]}},
            {"type": "GarageControls", "fields": {"inventory": "@Garage#InventoryController", "wheelRadius": "@Radius#Slider"}}]}]})");
    world.step(2);
    GarageControls& controls = *scene.find("Garage")->getComponent<GarageControls>();
    // The second round shows that messages do not repeat. The three tuning calls share one
    // message, while Paint has its own.
    for (int k = 0; k < 2; ++k) {
        controls.SetWheelRadius(0.9f);
        controls.SaveTuning();
        controls.ResetTuning();
        controls.Paint(1);
    }
    EXPECT_EQ(world.logLinesContaining("the vehicle on show has no tuning"), 1u);
    EXPECT_EQ(world.logLinesContaining("the vehicle on show has no paint"), 1u);

    // Moves from Plain to Bare, the one vehicle here with a MechanicTuning, to show that the
    // earlier misses did not switch the controls off for good.
    scene.find("Garage")->getComponent<InventoryController>()->SelectInventoryItem(1);
    world.step();
    controls.SetWheelRadius(0.9f);
    EXPECT_FLOAT_EQ(scene.find("Bare")->getComponent<MechanicTuning>()->wheelRadius, 0.9f) << "the next vehicle has tuning";
    // The key is the tuning's KEY followed by the field name. Setting a radius changes the
    // component only; nothing is stored without a save.
    EXPECT_FALSE(world.store().hasKey("BarewheelRadius"));
    EXPECT_EQ(world.logLinesContaining("springLength is not set"), 1u) << "a missing slider is skipped, said once";
}

} // namespace
