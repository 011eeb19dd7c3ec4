// Showing ads: the best ready tier first, one app-open attempt per return from the home screen,
// and the reward dispatch that a closing rewarded ad runs for the garage, the coin store and
// the gameplay session, played on the real scenes.
#include "AdsWorld.h"
#include "GamePlaySession.h"
#include "MenuScene.h"

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/frontend/InventoryController.h"
#include "game/frontend/StoreManager.h"
#include "game/gameplay/GameController.h"
#include "packages/ads/AdNetworkConfig.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;
using game::testing::kUnits;
using game::testing::unitNamed;

namespace {

using AdsTest = game::testing::AdsWorldTest;

// Which fields hold a ready ad → which one a show opens.
struct TierCase {
    const char* name;
    void (AdManager::*show)();
    // Names are spelled as in kUnits. They are compared, not looked up, so a misspelt one leaves
    // its field cleared without an error.
    std::set<std::string> ready;
    const char* opens; // a field; "" none
};

// Starts from a manager whose thirteen full-screen units are all loaded and empties the fields a
// case leaves out, so a case describes a state of the manager, not a loading sequence.
class TierOrderTest : public AdsTest, public ::testing::WithParamInterface<TierCase> {};

// Worked case: with _rewardedInterstitialHf and _rewardedMf ready, the other eleven fields are
// reset, ShowRewarded runs, and the open unit must be the id behind _rewardedInterstitialHf.
TEST_P(TierOrderTest, TheShowOpensTheBestReadyAd) {
    const TierCase c = GetParam();
    AdManager& ads = startManager();
    initialize();
    for (const auto& u : kUnits)
        if (!c.ready.contains(u.name)) u.clear(ads);
    (ads.*c.show)();
    world.step(2);
    // unitNamed needs a name that is in kUnits. The conditional tests the first character of
    // opens, so the none case skips the lookup and expects the empty string openUnit gives when no
    // ad is on screen.
    EXPECT_EQ(openUnit(), *c.opens ? ads.ids().*unitNamed(c.opens).id : std::string());
    // openUnit sees one ad, so the show calls are counted too: a second tier shown after the first
    // would make this 2. Banner calls are left out of the count.
    EXPECT_EQ(fullScreenCalls("show").size(), *c.opens ? 1u : 0u) << "one ad shown, or none";
}

// Holds the thirteen names of kUnits. A unit added there must be added here too, or the all-ready
// cases would clear its field and stop covering it.
const std::set<std::string> kEveryUnit{"appOpenAdHf", "appOpenAdMf", "appOpenAdLf", "_interstitialCustom",
                                       "_interstitialHf", "_interstitialMf", "_interstitialLf", "_rewardedHf",
                                       "_rewardedMf", "_rewardedLf", "_rewardedInterstitialHf",
                                       "_rewardedInterstitialMf", "_rewardedInterstitialLf"};

// The rewarded cases pin a chain across two kinds: _rewardedHf, _rewardedInterstitialHf,
// _rewardedMf, _rewardedInterstitialMf, _rewardedLf; _rewardedInterstitialLf is tried with no
// other rewarded ad ready. Cases that keep another kind ready, such as InterstitialNoneReady with
// _rewardedHf and appOpenAdHf, show that a request does not borrow from other kinds.
INSTANTIATE_TEST_SUITE_P(
    Tiers, TierOrderTest,
    ::testing::Values(
        TierCase{"InterstitialAllReady", &AdManager::ShowInterstitialAd, kEveryUnit, "_interstitialCustom"},
        TierCase{"InterstitialHighFloor", &AdManager::ShowInterstitialAd, {"_interstitialHf", "_interstitialMf", "_interstitialLf"}, "_interstitialHf"},
        TierCase{"InterstitialMediumFloor", &AdManager::ShowInterstitialAd, {"_interstitialMf", "_interstitialLf"}, "_interstitialMf"},
        TierCase{"InterstitialLowFloor", &AdManager::ShowInterstitialAd, {"_interstitialLf", "_rewardedHf"}, "_interstitialLf"},
        TierCase{"InterstitialNoneReady", &AdManager::ShowInterstitialAd, {"_rewardedHf", "appOpenAdHf"}, ""},
        TierCase{"RewardedAllReady", &AdManager::ShowRewarded, kEveryUnit, "_rewardedHf"},
        TierCase{"RewardedInterstitialBeforeTheLowerFloor", &AdManager::ShowRewarded, {"_rewardedInterstitialHf", "_rewardedMf"}, "_rewardedInterstitialHf"},
        TierCase{"RewardedBeforeRewardedInterstitialInAFloor", &AdManager::ShowRewarded, {"_rewardedMf", "_rewardedInterstitialMf"}, "_rewardedMf"},
        TierCase{"RewardedInterstitialMediumBeforeRewardedLow", &AdManager::ShowRewarded, {"_rewardedInterstitialMf", "_rewardedLf"}, "_rewardedInterstitialMf"},
        TierCase{"RewardedLowFloor", &AdManager::ShowRewarded, {"_rewardedInterstitialLf", "_interstitialCustom"}, "_rewardedInterstitialLf"},
        TierCase{"RewardedNoneReady", &AdManager::ShowRewarded, {"_interstitialHf", "appOpenAdHf"}, ""},
        TierCase{"AppOpenAllReady", &AdManager::ShowAppOpenAd, kEveryUnit, "appOpenAdHf"},
        TierCase{"AppOpenMediumFloor", &AdManager::ShowAppOpenAd, {"appOpenAdMf", "appOpenAdLf"}, "appOpenAdMf"},
        TierCase{"AppOpenLowFloor", &AdManager::ShowAppOpenAd, {"appOpenAdLf", "_interstitialHf"}, "appOpenAdLf"}),
    [](const ::testing::TestParamInfo<TierCase>& param) { return std::string(param.param.name); });

// With one interstitial loaded, the first show uses it up. The second finds the field empty and
// opens nothing, and the app-open request writes its line instead of showing.
TEST_F(AdsTest, AnAdAlreadyShownIsNotShownAgainAndNoneReadyForAnAppOpenSaysSo) {
    AdManager& ads = startManager();
    initialize();
    for (const auto& u : kUnits)
        if (u.name != "_interstitialLf") u.clear(ads);
    ads.ShowInterstitialAd();
    world.step(2);
    ASSERT_EQ(openUnit(), ads.ids().interstitialIdLf);
    // closeAd() would not do here: it also answers the loads, which would put a fresh ad in the
    // field and let the second show succeed.
    ASSERT_TRUE(network.closeOpenAd());
    world.step(2); // closed: its unit is loading again, the spent ad is gone from the field
    ads.ShowInterstitialAd();
    ads.ShowAppOpenAd();
    world.step(2);
    EXPECT_EQ(openUnit(), "");
    EXPECT_EQ(world.logLinesContaining("App open ad is not ready yet."), 1u);
}

// Pause and resume notifications as they reach the manager → app-open attempts.
struct Trip {
    const char* name;
    const char* steps; // P: the app goes to the background, R: it comes back, I: an interstitial runs, W: a rewarded ad
    bool appOpenReady;
    std::size_t appOpenShows;
    // A return with nothing loaded logs instead of showing, so PRPR without app-open ads gives 0
    // shows, 2 of these lines and 2 return lines.
    std::size_t notReadyLines;
    std::size_t returnLines;
};

class ReturnToAppTest : public AdsTest, public ::testing::WithParamInterface<Trip> {
protected:
    // Counts over the whole trace, so an app-open ad shown at start-up would be counted as well
    // and break the expected numbers.
    std::size_t appOpenShows() const {
        std::size_t count = 0;
        for (const auto& call : world.trace("ad_call"))
            count += call.value("operation", "") == "show" && call.value("adKind", "") == "app_open";
        return count;
    }
    // The ad the step opened runs until it closes by itself.
    void runOpenAd() {
        world.step(2);
        if (network.openAd()) {
            ASSERT_TRUE(world.stepUntil([&] { return !network.openAd(); }, 10.0f));
        }
        // The ad just shown is spent. Answering the loads fills its field again, which
        // TwoTripsHome needs to show an app-open ad on its second return.
        answerLoads();
    }
};

// PPR expects one attempt and isPaused false at the end, so two pauses are undone by one resume. R
// alone makes no attempt, because no pause came before it.
TEST_P(ReturnToAppTest, OnlyATripNoAdOfOursCausedMakesOneAppOpenAttempt) {
    const Trip c = GetParam();
    AdManager& ads = startManager();
    initialize();
    // answerLoads runs after each step, so the second not-ready line in NoAppOpenAdLoaded also
    // requires that the failed first attempt leaves the fields empty.
    if (!c.appOpenReady)
        for (const char* field : {"appOpenAdHf", "appOpenAdMf", "appOpenAdLf"}) unitNamed(field).clear(ads);
    for (const char* step = c.steps; *step; ++step) {
        switch (*step) {
        case 'P': world.engine().setApplicationPaused(true); break;
        case 'R': world.engine().setApplicationPaused(false); break;
        case 'I': ads.ShowInterstitialAd(); break;
        case 'W': ads.ShowRewarded(); break;
        }
        runOpenAd();
    }
    EXPECT_EQ(appOpenShows(), c.appOpenShows);
    EXPECT_EQ(world.logLinesContaining("App open ad is not ready yet."), c.notReadyLines);
    EXPECT_EQ(world.logLinesContaining("User has returned to the app from the home screen."), c.returnLines);
    EXPECT_FALSE(ads.isPaused);
    EXPECT_FALSE(ads.isAdVisible);
}

INSTANTIATE_TEST_SUITE_P(
    Trips, ReturnToAppTest,
    ::testing::Values(Trip{"OneTripHome", "PR", true, 1, 0, 1}, Trip{"TwoPausesOneResume", "PPR", true, 1, 0, 1},
                      Trip{"AResumeWithoutAPause", "R", true, 0, 0, 0}, Trip{"TwoTripsHome", "PRPR", true, 2, 0, 2},
                      Trip{"AnInterstitial", "I", true, 0, 0, 0}, Trip{"ARewardedAd", "W", true, 0, 0, 0},
                      Trip{"AnInterstitialThenATripHome", "IPR", true, 1, 0, 1},
                      Trip{"NoAppOpenAdLoaded", "PRPR", false, 0, 2, 2}),
    [](const ::testing::TestParamInfo<Trip>& param) { return std::string(param.param.name); });

TEST_F(AdsTest, CompleteSetInSceneDataRunsTheDispatchOnceAtTheManagersFirstFrame) {
    world.sceneFromJson(R"({"objects": [
        {"name": "Progress", "components": [{"type": "DataController"}]},
        {"name": "Store", "components": [{"type": "StoreManager"}]},
        {"name": "AdManager", "components": [{"type": "AdManager", "fields": {"complete": true}}]}]})");
    StoreManager& store = *StoreManager::instance;
    // The request must be set before the first step, since that frame reads it: 40 coins are
    // added, and both the request and complete are cleared.
    store._reward = 40;
    store._isRewardedAD = true;
    const int32_t before = DataController::instance()->coins();
    world.step();
    EXPECT_EQ(DataController::instance()->coins(), before + 40);
    EXPECT_FALSE(store._isRewardedAD);
    EXPECT_FALSE(AdManager::Instance()->complete);

    // Raises the request again with complete already false. It stays raised for five frames, which
    // shows that the request alone pays nothing.
    store._isRewardedAD = true;
    world.step(5);
    EXPECT_EQ(DataController::instance()->coins(), before + 40) << "once only";
    EXPECT_TRUE(store._isRewardedAD);
}

// The real main menu with the ads its scene brings, all loaded.
class MenuAdsTest : public game::testing::AdsTestOf<game::testing::MenuSceneTest> {
protected:
    // The manager comes with the menu scene, so startManager is not used. Loads are answered on
    // return, so a test that changes the network's configuration does it before this call.
    AdManager& openMenuWithAds() {
        openMenu();
        initialize();
        return *AdManager::Instance();
    }
    void press(const std::string& path) { click(path); }
    // The rewarded ad the press opened closes.
    void watchToTheEnd() {
        // With all units loaded the best rewarded tier is _rewardedHf, so this check also suits a
        // test that reloads that unit alone.
        ASSERT_EQ(openUnit(), AdManager::Instance()->ids().rewardedHfId);
        closeAd();
    }
    bool owned(int32_t vehicle) { return world.store().getInt("InventoryItemUnlocked" + std::to_string(vehicle), 0) == 1; }
    int32_t coins() const { return DataController::instance()->coins(); }
    bool offerOpen(int offer) {
        return world.engine()
            .findObject("Canvas/Store/Offers/Offer" + std::to_string(offer) + "/Watch")
            ->getComponent<engine::ui::Button>()
            ->interactable();
    }
    // Needs the main menu on screen. One press of Next brings vehicle 1 on show. The ad is asked
    // for but not closed here, so a caller can check the state in between.
    void getVanForAnAd() {
        press("Canvas/Menu/Garage");
        press("Canvas/Garage/Next");
        ASSERT_FALSE(owned(1));
        press("Canvas/Garage/Offer/GetFree");
        press("Canvas/Garage/RewardedPanel/Box/Watch");
    }
};

// The Watch press raises isUnlockByAD; the dispatch of the closing ad then unlocks and selects the
// vehicle on show and lowers the flag.
TEST_F(MenuAdsTest, AVehicleWatchedForIsGrantedWhenTheAdClosesAndCostsNoCoins) {
    openMenuWithAds();
    const int32_t before = coins();
    getVanForAnAd();
    EXPECT_TRUE(InventoryController::instance->isUnlockByAD);
    EXPECT_FALSE(owned(1)) << "nothing before the ad closes";
    watchToTheEnd();
    EXPECT_TRUE(owned(1));
    EXPECT_FALSE(InventoryController::instance->isUnlockByAD);
    EXPECT_EQ(world.store().getInt("lastSelectedInventoryItem", -1), 1);
    EXPECT_TRUE(active("Canvas/Garage/Offer/Selected"));
    EXPECT_FALSE(active("Canvas/Garage/RewardedPanel"));
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(world.trace("coins_rewarded").size(), 0u) << "no coin offer was asked for";
}

TEST_F(MenuAdsTest, ACoinOfferPaysOnceWhenItsAdClosesAndTheNextOfferOpens) {
    openMenuWithAds();
    const int32_t before = coins();
    press("Canvas/Menu/Store");
    press("Canvas/Store/Offers/Offer0/Watch");
    watchToTheEnd();
    EXPECT_EQ(coins(), before + 100);
    EXPECT_EQ(DataController::RewardGranted(), 1);
    EXPECT_FALSE(offerOpen(0));
    EXPECT_TRUE(offerOpen(1));

    // A later ad for another purpose in the same visit pays no coins.
    press("Canvas/Store/TopBar/Back");
    getVanForAnAd();
    watchToTheEnd();
    EXPECT_TRUE(owned(1));
    // The store's request was lowered by the first payment, so the dispatch for the vehicle has no
    // coins to pay; a request left raised would change the balance and the count.
    EXPECT_EQ(coins(), before + 100);
    EXPECT_EQ(DataController::RewardGranted(), 1);
}

TEST_F(MenuAdsTest, ARequestMadeWithNoAdReadyStaysRaisedAndTheNextRewardedAdThatClosesServesIt) {
    AdManager& ads = openMenuWithAds();
    std::vector<std::shared_ptr<packages::ads::FullScreenAd>> heldBack;
    // The prefix matches the three _rewarded and the three _rewardedInterstitial fields, six in
    // all, so ShowRewarded has no tier left.
    for (const auto& u : kUnits)
        if (u.name.starts_with("_rewarded")) u.clear(ads);
    getVanForAnAd();
    EXPECT_EQ(openUnit(), "") << "no rewarded ad was ready";
    EXPECT_TRUE(InventoryController::instance->isUnlockByAD);

    // Clearing a field asks for no load, so one is requested by hand. This brings back
    // _rewardedHf, the unit watchToTheEnd expects.
    ads.RequestRewardedHf();
    answerLoads();
    const int32_t before = coins();
    press("Canvas/Garage/TopBar/Coins/More"); // the store, asked for from the garage
    press("Canvas/Store/Offers/Offer0/Watch");
    watchToTheEnd();
    // Two requests are raised when this ad closes, the garage's and the store's, and one dispatch
    // serves both: vehicle 1 and 100 coins.
    EXPECT_TRUE(owned(1)) << "the vehicle still on show is granted too";
    EXPECT_EQ(coins(), before + 100);
}

TEST_F(MenuAdsTest, ARewardedAdThatFailsToOpenGrantsNothingAndKeepsTheRequest) {
    // Replaced before the menu opens, so the setting is in place before the manager's loads and
    // shows reach this unit.
    network.config() = packages::ads::AdNetworkConfig::fromJson(
        {{"units", {{"hitch-rewarded-hf", {{"failToOpen", true}}}}}}, "test");
    openMenuWithAds();
    const int32_t before = coins();
    press("Canvas/Menu/Store");
    press("Canvas/Store/Offers/Offer0/Watch");
    world.step(2);
    // The lower rewarded tiers are loaded too, so an empty screen shows that a failed opening is
    // not followed by a try at the next tier.
    EXPECT_EQ(openUnit(), "");
    EXPECT_EQ(coins(), before);
    EXPECT_TRUE(StoreManager::instance->_isRewardedAD);
    EXPECT_EQ(world.logLinesContaining("Rewarded ad failed to open full screen content with error : "), 1u);
}

TEST_F(MenuAdsTest, LeavingSettingsOrExitShowsAnInterstitialAndOpeningAPanelShowsTheTopBanner) {
    struct Case {
        const char* open;
        const char* leave;
        bool interstitial;
    };
    AdManager& ads = openMenuWithAds();
    for (const Case c : {Case{"Canvas/Menu/Settings", "Canvas/Settings/Box/Save", true},
                         Case{"Canvas/Menu/Exit", "Canvas/Exit/Box/No", true},
                         Case{"Canvas/Menu/Store", "Canvas/Store/TopBar/Back", false},
                         Case{"Canvas/Menu/Garage", "Canvas/Garage/TopBar/Back", false}}) {
        SCOPED_TRACE(c.open);
        // The banner is taken down first, so that seeing it after the press proves the panel put
        // it up.
        ads.HideBanner();
        press(c.open);
        EXPECT_TRUE(visible(ads._smartBannerAd.get()));
        press(c.leave);
        EXPECT_TRUE(active("Canvas/Menu"));
        world.step();
        EXPECT_EQ(openUnit() != "", c.interstitial);
        // Closing also answers the reload, so the next pass starts with a clear screen and the
        // interstitial loaded again.
        if (network.openAd()) closeAd();
    }
}

TEST_F(MenuAdsTest, EveryMenuPanelShowsTheTopBannerAndKeepsTheRectangleAwayWhileTheLoadingScreenSwapsThem) {
    AdManager& ads = openMenuWithAds();
    for (const char* button : {"Canvas/Menu/Play", "Canvas/Menu/Garage", "Canvas/Menu/Store", "Canvas/Menu/Settings",
                               "Canvas/Menu/Exit"}) {
        SCOPED_TRACE(button);
        // Raised on purpose: without it the hidden check after the click could pass with a
        // rectangle that was never up. The same is done again before the panel closes.
        ads.ShowRectBanner();
        click(button);
        EXPECT_TRUE(visible(ads._smartBannerAd.get()));
        EXPECT_FALSE(visible(ads._rectBannerAd.get()));
        ads.ShowRectBanner();
        menu().BackBTnClik();
        world.step();
        EXPECT_FALSE(visible(ads._rectBannerAd.get())) << "closing the panel hides the rectangle";
        if (network.openAd()) closeAd();
    }
    click("Canvas/Menu/Play");
    click("Canvas/ModePanel/Career");
    // Hidden again so that the rectangle seen below comes from the loading screen, not from the
    // earlier calls.
    ads.HideRectBanner();
    click("Canvas/LevelPanel/Grid/1");
    ASSERT_TRUE(active("Canvas/LoadingScreen/Container"));
    EXPECT_TRUE(visible(ads._rectBannerAd.get())) << "the loading screen shows the rectangle";
    EXPECT_FALSE(visible(ads._smartBannerAd.get()));
}

// The real gameplay scene with the ads its scene brings, all loaded.
class GamePlayAdsTest : public game::testing::AdsTestOf<game::testing::GamePlaySessionTest> {};

// Played in mode 0 at level 2. Both numbers return in the key M0levelUnlocked2, and the skip moves
// the selected level from 2 to 3.
TEST_F(GamePlayAdsTest, ASkippedLevelIsRecordedAndTheNextLevelLoadsWhenTheRewardedAdClosesWithoutCoins) {
    play(0, 2);
    initialize();
    AdManager& ads = *AdManager::Instance();
    EXPECT_TRUE(visible(ads._smartBannerAd.get())) << "the session's first frame shows the top banner";
    const int32_t before = coins();
    GameController::Instance->DisplayGameOver();
    world.step(2);
    EXPECT_EQ(openUnit(), ads.ids().interstitialCustomId) << "the game-over panel shows an interstitial";
    closeAd();

    ASSERT_EQ(click("Canvas/GameOverPanel/Box/SkipLevel"), "");
    world.step(2);
    ASSERT_EQ(openUnit(), ads.ids().rewardedHfId);
    EXPECT_FALSE(world.store().hasKey("M0levelUnlocked2")) << "nothing before the ad closes";
    closeAd();
    EXPECT_EQ(world.store().getInt("M0levelUnlocked2", 0), 1) << "recorded once";
    EXPECT_EQ(ApplicationController::SelectedLevel, 3);
    EXPECT_EQ(DataController::lastSelectedLevel(), 3);
    EXPECT_EQ(coins(), before);
    ASSERT_TRUE(world.stepUntil([&] { return world.trace("scene_loaded").size() >= 2; }, 5.0f));
    world.step();
    EXPECT_EQ(AdManager::Instance(), &ads) << "the manager outlives the reload";
    engine::SceneObject* caption = world.engine().findObject("Canvas/Hud/Info/LevelText");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getComponent<engine::ui::Text>()->text, "Level 3") << "the reloaded scene plays the next level";
}

TEST_F(GamePlayAdsTest, ThePauseAndWinPanelsShowBothBannersAndTheWinPanelAnInterstitial) {
    play(0, 1);
    initialize();
    AdManager& ads = *AdManager::Instance();
    GameController& session = *GameController::Instance;
    EXPECT_FALSE(visible(ads._rectBannerAd.get())) << "none while driving";
    session.Pause();
    world.step();
    EXPECT_TRUE(visible(ads._rectBannerAd.get()));
    EXPECT_TRUE(visible(ads._smartBannerAd.get()));
    ASSERT_EQ(click("Canvas/PausePanel/Box/Resume"), "");
    world.step();
    EXPECT_FALSE(visible(ads._rectBannerAd.get())) << "closing the pause panel hides the rectangle";
    EXPECT_EQ(openUnit(), "");

    session.DisplayGameWin();
    world.step(2);
    EXPECT_TRUE(visible(ads._rectBannerAd.get()));
    EXPECT_EQ(openUnit(), ads.ids().interstitialCustomId);
    closeAd();
    ASSERT_EQ(click("Canvas/WinPanel/Box/Next"), "");
    world.step();
    EXPECT_TRUE(visible(ads._rectBannerAd.get())) << "the loading screen shows the rectangle";
    EXPECT_FALSE(visible(ads._smartBannerAd.get()));
}

} // namespace
