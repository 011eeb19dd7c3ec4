// The main menu's garage and coin store as the player works them: clicks and slides on the
// real scene, through the scenario runner's verbs.
#include "GameWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cameras/MainMenuCamController.h"
#include "game/frontend/InventoryController.h"
#include "game/frontend/StoreManager.h"
#include "game/vehicle/MechanicTuning.h"
#include "packages/Packages.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

using namespace game;

namespace {

// Plays the garage, the coin store and the showcase camera in the real MainMenu scene. A test
// first fills the store, then calls openGarage(), clicks or slides by object path, and checks what
// is visible, stored and traced. click, slide and run return an empty text on success, so
// comparing with "" asserts that the step worked, and a non-empty result shows that a control was
// closed. Finished ads are played by calling the controllers directly. The model names stand in
// garage order, so a position in this list is also the index used in the store's keys.
const std::vector<std::string> kModels{"Tractor_01", "Van_01", "Pickup_01", "BoxTruck_01", "Offroader_01"};

// Adds touch input to the game's test world, and helpers that look objects up in the scene opened
// last. Paths, prices, names and colours in these tests come from the scene and its content, so a
// change there needs the same change here.
class GarageSceneTest : public game::testing::GameWorldTest {
protected:
    // The base class has already built the world here, and the system is in place before any scene
    // is loaded. The camera test later fetches it to move two fingers.
    GarageSceneTest() { world.engine().add<packages::touchinput::TouchInputSystem>(); }

    // Opens the main menu and, from its first frame on, the garage.
    void openGarage() {
        // The ASSERT below requires this function to return void; it therefore hands the scene
        // over through scene_.
        scene_ = &world.loadScene("MainMenu");
        world.step();
        ASSERT_EQ(click("Canvas/Menu/Garage"), "");
        world.step();
    }

    engine::SceneObject& object(const std::string& path) const {
        engine::SceneObject* found = scene_->find(path);
        // Throwing names the wrong path in the test's failure, where a null pointer would only
        // crash.
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    bool active(const std::string& path) const { return object(path).activeInHierarchy(); }
    std::string text(const std::string& path) const { return object(path).getComponent<engine::ui::Text>()->text; }
    std::vector<std::string> onShow() const {
        std::vector<std::string> shown;
        for (const std::string& m : kModels)
            if (active("Showroom/Vehicles/" + m)) shown.push_back(m);
        return shown;
    }
    // The default of -1 tells a choice that was never stored from a stored vehicle 0.
    int32_t storedVehicle() { return world.store().getInt("lastSelectedInventoryItem", -1); }
    int32_t coins() const { return DataController::instance()->coins(); }
    MechanicTuning& tuningOf(const std::string& model) const {
        return *object("Showroom/Vehicles/" + model).getComponent<MechanicTuning>();
    }

    engine::Scene* scene_ = nullptr;
};

TEST_F(GarageSceneTest, BrowsingWrapsAtBothEndsAndStoresAnOwnedVehicleAtOnce) {
    // Owning the last vehicle lets one walk cover both cases: 0 back to 4 is stored, 4 back to 3
    // is for sale and is not.
    world.store().setInt("InventoryItemUnlocked4", 1);
    openGarage();
    EXPECT_EQ(onShow(), std::vector<std::string>{"Tractor_01"});
    EXPECT_TRUE(active("Canvas/Garage/Offer/Selected"));
    EXPECT_EQ(text("Canvas/Garage/StatsCard/Name"), "Road Tractor");

    ASSERT_EQ(click("Canvas/Garage/Previous"), "");
    EXPECT_EQ(onShow(), std::vector<std::string>{"Offroader_01"}) << "from the first to the last";
    EXPECT_EQ(storedVehicle(), 4) << "owned: chosen without a confirmation";

    ASSERT_EQ(click("Canvas/Garage/Previous"), "");
    EXPECT_EQ(onShow(), std::vector<std::string>{"BoxTruck_01"});
    EXPECT_TRUE(active("Canvas/Garage/Offer/Buy"));
    EXPECT_EQ(text("Canvas/Garage/Offer/Buy/Price"), "1200");
    EXPECT_EQ(storedVehicle(), 4) << "a vehicle for sale is not chosen";

    // Two steps forward, 3 to 4 and then 4 to 0. The tractor at 0 is owned, so the stored choice
    // follows to 0.
    ASSERT_EQ(click("Canvas/Garage/Next"), "");
    ASSERT_EQ(click("Canvas/Garage/Next"), "");
    EXPECT_EQ(onShow(), std::vector<std::string>{"Tractor_01"}) << "from the last to the first";
    EXPECT_EQ(storedVehicle(), 0);
}

TEST_F(GarageSceneTest, BuyingWithExactlyEnoughCoinsLeavesNoneAndDrivesTheVehicle) {
    world.store().setInt("coins", 300);
    openGarage();
    ASSERT_EQ(click("Canvas/Garage/Next"), "");
    // The price belongs to the scene, so it is asserted before the purchase: if it changed, 300
    // coins would no longer be exactly enough.
    ASSERT_EQ(text("Canvas/Garage/Offer/Buy/Price"), "300");
    ASSERT_EQ(click("Canvas/Garage/Offer/Buy"), "");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(text("Canvas/Garage/TopBar/Coins/Amount"), "0");
    EXPECT_EQ(world.store().getInt("InventoryItemUnlocked1"), 1);
    EXPECT_EQ(storedVehicle(), 1);
    EXPECT_TRUE(active("Canvas/Garage/Offer/Selected"));
    EXPECT_FALSE(active("Canvas/Garage/Offer/Buy"));
    EXPECT_FALSE(active("Canvas/Garage/Strip/Van_01/Lock"));
    EXPECT_EQ(world.trace("vehicle_unlocked").size(), 1u);
}

TEST_F(GarageSceneTest, TwoShortPressesWithinASecondHideTheNotice1sAfterTheFirst) {
    // One coin less than the van's price of 300.
    world.store().setInt("coins", 299);
    openGarage();
    ASSERT_EQ(click("Canvas/Garage/Next"), "");
    // The waits put the checks at about 0.95, 1.05 and 1.65 s after the first press. The notice
    // must be gone at the second check although the later press is then only about 0.55 s old, and
    // must not return by the third.
    ASSERT_EQ(run({{{"click", "Canvas/Garage/Offer/Buy"}},
                   {{"expect", {{"active", {{"Canvas/Garage/NotEnoughCoins", true}}}}}},
                   {{"wait", 0.5}},
                   {{"click", "Canvas/Garage/Offer/Buy"}},
                   {{"wait", 0.45}},
                   {{"expect", {{"active", {{"Canvas/Garage/NotEnoughCoins", true}}}}}},
                   {{"wait", 0.1}},
                   {{"expect", {{"active", {{"Canvas/Garage/NotEnoughCoins", false}}}}}},
                   {{"wait", 0.6}},
                   {{"expect", {{"active", {{"Canvas/Garage/NotEnoughCoins", false}}}, {"store", {{"coins", 299}}}}}}}),
              "");
}

TEST_F(GarageSceneTest, TheFreeOfferAsksForAnAdAndTheRewardGrantsTheVehicleOnShow) {
    openGarage();
    // One step back from the tractor wraps to index 4, the vehicle that the reward must unlock.
    ASSERT_EQ(click("Canvas/Garage/Previous"), "");
    ASSERT_EQ(click("Canvas/Garage/Offer/GetFree"), "");
    ASSERT_TRUE(active("Canvas/Garage/RewardedPanel"));
    // Watching only makes the request; the vehicle is granted by the call below.
    ASSERT_EQ(click("Canvas/Garage/RewardedPanel/Box/Watch"), "");
    InventoryController& garage = *InventoryController::instance;
    garage.AfteradUnlockItem(); // what the reward dispatch calls once a rewarded ad closes
    EXPECT_FALSE(active("Canvas/Garage/RewardedPanel"));
    EXPECT_EQ(world.store().getInt("InventoryItemUnlocked4"), 1);
    EXPECT_EQ(storedVehicle(), 4);
    EXPECT_EQ(coins(), 0);
    ASSERT_EQ(world.trace("vehicle_unlocked").size(), 1u);
    // An unlock by ad is traced with its source and a price of 0, not with the price the vehicle
    // has in coins.
    EXPECT_EQ(world.trace("vehicle_unlocked")[0]["by"], "ad");
    EXPECT_EQ(world.trace("vehicle_unlocked")[0]["price"], 0);
}

TEST_F(GarageSceneTest, TheSlidersTuneTheVehicleOnShowAndSaveAndResetStoreItsValues) {
    openGarage();
    const std::string card = "Canvas/Garage/TuneCard/";
    ASSERT_EQ(slide(card + "WheelRadius/Slider", 0.8f), "");
    ASSERT_EQ(slide(card + "WheelOffset/Slider", 0.25f), "");
    EXPECT_FLOAT_EQ(tuningOf("Tractor_01").wheelRadius, 0.8f);
    EXPECT_FLOAT_EQ(tuningOf("Tractor_01").wheelOfset, 0.25f);
    EXPECT_FALSE(world.store().hasKey("Tractor_01wheelRadius")) << "not stored before save";
    ASSERT_EQ(click(card + "Save"), "");
    // Keys join the model's name and the field's name exactly as the code spells it, wheelOfset
    // included. Correcting the spelling would lose sight of values already stored.
    EXPECT_FLOAT_EQ(world.store().getFloat("Tractor_01wheelRadius"), 0.8f);
    EXPECT_FLOAT_EQ(world.store().getFloat("Tractor_01wheelOfset"), 0.25f);
    ASSERT_EQ(world.trace("tuning_saved").size(), 1u);

    ASSERT_EQ(click("Canvas/Garage/Next"), "");
    world.step();
    EXPECT_FLOAT_EQ(object(card + "WheelRadius/Slider").getComponent<engine::ui::Slider>()->value(), 0.5f)
        << "the sliders show the van's own values";
    // Setting the sliders to the van's 0.5 must not write back into the vehicle just left, so the
    // tractor still has 0.8.
    EXPECT_FLOAT_EQ(tuningOf("Tractor_01").wheelRadius, 0.8f);

    ASSERT_EQ(click("Canvas/Garage/Previous"), "");
    world.step();
    ASSERT_EQ(click(card + "Reset"), "");
    // Reset overwrites the saved 0.8 with 0.5 in the store as well, so the old value does not come
    // back from there.
    EXPECT_FLOAT_EQ(world.store().getFloat("Tractor_01wheelRadius"), 0.5f);
    EXPECT_FLOAT_EQ(object(card + "WheelRadius/Slider").getComponent<engine::ui::Slider>()->value(), 0.5f);
}

TEST_F(GarageSceneTest, ThePaintButtonsRepaintTheVehicleOnShowInItsOwnPalette) {
    openGarage();
    ASSERT_EQ(click("Canvas/Garage/TuneCard/Swatches/Color3"), "");
    EXPECT_EQ(world.store().getInt("Tractor_01_Color"), 3);
    ASSERT_EQ(click("Canvas/Garage/Next"), "");
    world.step();
    // Swatch 0 was not clicked, so its colour shows that the buttons themselves took on the van's
    // palette after the change of vehicle.
    const glm::vec4 swatch = object("Canvas/Garage/TuneCard/Swatches/Color0").getComponent<engine::ui::Image>()->color;
    EXPECT_EQ(swatch, glm::vec4(235, 235, 228, 255) / 255.0f) << "the van's first colour";
    ASSERT_EQ(click("Canvas/Garage/TuneCard/Swatches/Color1"), "");
    EXPECT_EQ(world.store().getInt("Van_01_Color"), 1);
}

TEST_F(GarageSceneTest, TheStoreEnablesOfferZeroOnAFreshInstallAndCyclesAfterGrantedRewards) {
    openGarage();
    ASSERT_EQ(click("Canvas/Garage/TopBar/Coins/More"), "");
    world.step();
    // The three offers are numbered 0 to 2, and k % 3 below walks them as 0, 1, 2, 0.
    const auto offer = [](int k) { return "Canvas/Store/Offers/Offer" + std::to_string(k) + "/Watch"; };
    EXPECT_NE(click(offer(1)), "") << "only the first offer is open";
    // The fourth amount is the first offer's again. The balance runs 100, 350, 850, 950.
    const int amounts[] = {100, 250, 500, 100};
    int32_t balance = 0;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(click(offer(k % 3)), "");
        // What the reward dispatch does for the store once the rewarded ad closes.
        StoreManager& store = *StoreManager::instance;
        // The click must have raised the flag. It is then lowered and the reward count raised
        // before the store is told, in the order the dispatch uses; the store's own
        // RewardGranted() comes last and adds the coins.
        ASSERT_TRUE(store._isRewardedAD);
        store._isRewardedAD = false;
        DataController::RewardGranted(DataController::RewardGranted() + 1);
        store.RewardGranted();
        balance += amounts[k];
        EXPECT_EQ(coins(), balance);
        EXPECT_EQ(text("Canvas/Store/TopBar/Coins/Amount"), std::to_string(balance));
        EXPECT_NE(click(offer(k % 3)), "") << "the paid offer closes";
    }
    // The stored number goes round with the three offers: four rewards leave it at 1, not 4.
    EXPECT_EQ(world.store().getInt("RewardGranted"), 1);
    ASSERT_EQ(click("Canvas/Store/TopBar/Back"), "");
    EXPECT_FALSE(active("Canvas/Store"));
    EXPECT_TRUE(active("Canvas/Garage"));
}

TEST_F(GarageSceneTest, TheShowcaseCameraTurnsWithinItsPitchAndZoomsWithinItsView) {
    openGarage();
    MainMenuCamController& cam = *object("ShowcasePivot").getComponent<MainMenuCamController>();
    engine::Camera& view = *object("ShowcasePivot/Main Camera").getComponent<engine::Camera>();
    const float yaw = cam.rotY;
    nlohmann::json drag = nlohmann::json::array({{{"phase", "Began"}, {"at", {640, 100}}}});
    // Sixty moves of 40 pixels carry the finger from y = 100 to y = 2500, enough to run into the
    // pitch limit. The x position shifts once, from 640 to 600, which is what turns the yaw.
    for (int k = 1; k <= 60; ++k) drag.push_back({{"phase", "Moved"}, {"at", {600, 100 + 40 * k}}});
    drag.push_back({{"phase", "Ended"}});
    ASSERT_EQ(run({{{"touch", drag}}}), "");
    world.step(2); // the lifted finger is gone before two others go down
    EXPECT_FLOAT_EQ(cam.rotX, cam.maxXRot) << "a long drag up holds the pitch at its highest";
    EXPECT_GT(cam.rotY, yaw) << "while the yaw turns on";
    EXPECT_NEAR(object("ShowcasePivot").transform().eulerAngles().x, cam.maxXRot, 1e-3f);

    packages::touchinput::TouchTracker& screen = world.engine().get<packages::touchinput::TouchInputSystem>()->touchScreen();
    const float before = view.fieldOfView;
    // The fingers start 200 pixels apart and end 300 apart. They are moved on the tracker itself,
    // since the pinch needs two at once.
    screen.fingerDown(0, {540, 360});
    screen.fingerDown(1, {740, 360});
    world.step(2);
    screen.fingerMoved(0, {490, 360});
    screen.fingerMoved(1, {790, 360});
    // Stops at the first frame in which the view narrows, or after half a second at the latest;
    // the exact check then sees whether the whole spread counted as one degree.
    world.stepUntil([&] { return view.fieldOfView < before; }, 0.5f);
    EXPECT_FLOAT_EQ(view.fieldOfView, before - 1.0f) << "spread by 100 pixels: one degree narrower";
    // Far more than the range holds, to reach the limits: a positive amount narrows the view down
    // to minZoomOut, a negative one widens it up to maxZoomOut.
    cam.Zoom(1000.0f);
    EXPECT_FLOAT_EQ(view.fieldOfView, cam.minZoomOut);
    cam.Zoom(-1000.0f);
    EXPECT_FLOAT_EQ(view.fieldOfView, cam.maxZoomOut);
}

// The upper bound on green keeps out bright yellow: (230, 180, 40) passes, (255, 255, 0) does not.
bool gold(glm::u8vec4 p) { return p.r > 200 && p.g > 150 && p.g < 225 && p.b < 100; }
bool green(glm::u8vec4 p) { return p.g > 150 && p.r < 110 && p.b < 130; }
// The channels are bytes but the sums are done in int, so 220 + 60 is 280 and does not wrap round
// to 24.
bool blue(glm::u8vec4 p) { return p.b > 120 && p.b > p.r + 60 && p.b > p.g + 40; }

// Pixels of the capture within [x0, x1) x [y0, y1) (y down from the top) that pass the test.
template <class Test>
int count(const engine::ScreenCapture& shot, int x0, int y0, int x1, int y1, Test test) {
    // The rectangle must lie within the capture. Each pixel adds 1 or 0, the test's bool taken as
    // a number.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(shot.pixel(x, y));
    return n;
}

TEST_F(GarageSceneTest, TheGarageShowsTheTractorOnTheTurntableBetweenItsCardsInTheWindow) {
    // The window is opened before the scene so that there is something to draw into. The pixel
    // rectangles below are measured for this size and must be measured again if it changes.
    ASSERT_EQ(world.openOffscreenWindow({640, 360}), "");
    openGarage();
    world.stepSeconds(0.5f);
    const engine::ScreenCapture shot = world.engine().get<engine::RenderSystem>()->captureFrame();
    ASSERT_EQ(shot.size, glm::ivec2(640, 360));
    EXPECT_GT(count(shot, 180, 60, 460, 280, blue), 1500) << "the tractor's blue cab stands in the middle";
    // Looser than gold(), to take in the shaded part of the rim: (130, 90, 30) passes here, as 30
    // + 90 < 130, but is too dark for gold().
    EXPECT_GT(count(shot, 160, 200, 480, 300, [](glm::u8vec4 p) { return p.r > 120 && p.g > 80 && p.b + 90 < p.r; }), 300)
        << "on the turntable's gold rim, lit or in the shade";
    EXPECT_GT(count(shot, 20, 140, 155, 245, gold), 300) << "the stat bars fill the left card";
    EXPECT_GT(count(shot, 12, 64, 86, 92, gold), 1000) << "the back button, top left under the banner's strip";
    EXPECT_GT(count(shot, 250, 305, 390, 335, green), 1000) << "the selected mark, bottom middle";
    // Covers the whole frame and allows no pixel at all, unlike the lower bounds above, which
    // leave room for small changes in the drawing.
    EXPECT_EQ(count(shot, 0, 0, 640, 360, [](glm::u8vec4 p) { return p.r > 200 && p.b > 200 && p.g < 60; }), 0)
        << "no stand-in magenta";
}

} // namespace
