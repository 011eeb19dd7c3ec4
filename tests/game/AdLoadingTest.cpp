// The ad manager's loading: every full-screen unit loaded once shortly after start-up, each
// refilled when its ad closes or fails to open, failed loads left empty, "DoNotShowAds"
// keeping interstitials and banners away, and one manager per run.
#include "AdsWorld.h"

#include "engine/platform/Application.h"
#include "engine/store/KeyValueStore.h"
#include "packages/ads/AdNetworkConfig.h"
#include "packages/ads/AppOpenAd.h"
#include "packages/ads/InterstitialAd.h"
#include "packages/ads/RewardedAd.h"
#include "packages/ads/RewardedInterstitialAd.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace game;
using packages::ads::FullScreenAd;

namespace {

using game::testing::kUnits;
using game::testing::UnitField;
using game::testing::unitNamed;

// Follows the full-screen ads from the start-up load through show, close and refill, using the
// network's record of loads and the manager's own ad fields. The usual order is startManager(),
// initialize() to have the first loads made and answered, a show, two frames for it to take
// effect, then closeAd(), after which the refilled ad is in place. Failing units must be set
// before the load they should affect. The kUnits table links each unit's name, its id and its
// field, so one loop can check them all.
class AdLoadingTest : public game::testing::AdsWorldTest {
protected:
    // Leaves out the two banners, whose loads calls("load") does include.
    std::vector<std::string> fullScreenLoads() const { return fullScreenCalls("load"); }
    // Units of the content's ids whose loads fail from now on.
    void failLoadsOf(const std::vector<std::string>& units) {
        for (const std::string& id : units) network.config().fill(id, false);
    }
};

TEST_F(AdLoadingTest, ThreeTenthsOfASecondAfterItsFirstFrameEveryUnitLoadsOnceIntoItsOwnField) {
    AdManager& ads = startManager();
    // A quarter of a second is just short of the 0.3 second delay.
    world.stepSeconds(0.25f);
    EXPECT_TRUE(calls("load").empty()) << "nothing loads before the start-up delay";
    initialize();

    std::vector<std::string> expected;
    for (const UnitField& u : kUnits) expected.push_back(ads.ids().*u.id);
    // Compares the order as well as the set, so the start-up loads must follow the order of
    // kUnits.
    EXPECT_EQ(fullScreenLoads(), expected);
    for (const UnitField& u : kUnits) {
        SCOPED_TRACE(u.name);
        const std::shared_ptr<FullScreenAd> ad = u.field(ads);
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->unitId(), ads.ids().*u.id);
        EXPECT_TRUE(ad->canShowAd());
    }
    // The thirteen units are three app open, four interstitial, three rewarded and three rewarded
    // interstitial ones.
    EXPECT_EQ(world.logLinesContaining("Loading the app open ad."), 3u);
    // This shorter text matches the lines of both rewarded kinds.
    EXPECT_EQ(world.logLinesContaining("Loading the rewarded"), 0u) << "only with debug lines";
    EXPECT_EQ(world.logLinesContaining("App open ad loaded with response : "), 3u);
    EXPECT_EQ(world.logLinesContaining("Interstitial ad loaded with response : "), 4u);
    EXPECT_EQ(world.logLinesContaining("Calling :- Initialized AD"), 0u);

    world.stepSeconds(5.0f);
    EXPECT_EQ(fullScreenLoads().size(), kUnits.size()) << "a loaded unit is not loaded again by itself";
}

TEST_F(AdLoadingTest, WithDebugLinesTheRewardedLoadsAndTheStartAreLogged) {
    startManager({{"showDebugs", true}});
    initialize();
    EXPECT_EQ(world.logLinesContaining("Loading the rewarded ad."), 3u);
    EXPECT_EQ(world.logLinesContaining("Loading the rewarded interstitial ad."), 3u);
    EXPECT_EQ(world.logLinesContaining("<color=green>Calling :- Initialized AD </color>"), 1u);
}

TEST_F(AdLoadingTest, WithoutTheInternetAtTheFirstFrameNothingEverLoadsThatRun) {
    world.engine().application().forceOffline(true);
    AdManager& ads = startManager();
    // The connection is back before the start-up delay has passed, so an empty record below shows
    // that the check is made once, at the first frame, and not repeated.
    world.engine().application().forceOffline(false);
    world.stepSeconds(3.0f);
    EXPECT_TRUE(calls("load").empty());
    EXPECT_EQ(ads._smartBannerAd, nullptr);
    EXPECT_EQ(ads._rectBannerAd, nullptr);

    std::vector<AdsResult> heard;
    ads.ShowBanner([&](AdsResult r) { heard.push_back(r); });
    ads.ShowRectBanner([&](AdsResult r) { heard.push_back(r); });
    // No frame has run since the two shows, so the callbacks must be called before ShowBanner()
    // and ShowRectBanner() return.
    EXPECT_EQ(heard, (std::vector<AdsResult>{AdsResult::Skipped, AdsResult::Skipped})) << "no slot to show";
    ads.ShowRewarded();
    ads.ShowInterstitialAd();
    world.step(2);
    EXPECT_EQ(openUnit(), "");
}

struct FailedLoad {
    const char* field;
    const char* failureLine; // "" when the kind's failures are silent
};

class AFailedLoadTest : public AdLoadingTest, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(AFailedLoadTest, StaysEmptyForTheRunWhileTheOtherTiersServe) {
    const FailedLoad c = GetParam();
    const UnitField& failing = unitNamed(c.field);
    AdManager& ads = startManager({{"showDebugs", true}});
    const std::string id = ads.ids().*failing.id;
    failLoadsOf({id});
    initialize();
    EXPECT_EQ(failing.field(ads), nullptr);
    for (const UnitField& u : kUnits) {
        // Compares addresses, which works because unitNamed() returns a reference to the entry in
        // kUnits and not a copy.
        if (&u != &failing) {
            EXPECT_NE(u.field(ads), nullptr) << u.name;
        }
    }
    if (*c.failureLine) {
        EXPECT_EQ(world.logLinesContaining(c.failureLine), 1u);
    } else {
        // Searching for the unit's id catches a line about it whatever its wording.
        EXPECT_EQ(world.logLinesContaining(id), 0u) << "not a line, even with debug lines";
    }

    // Using and refilling the other tiers never retries it.
    ads.ShowRewarded();
    // In the _rewardedHf row another tier takes the show. Closing that ad causes a refill, and the
    // two seconds after it leave time for a stray retry of the failed unit.
    world.step(2);
    closeAd();
    world.stepSeconds(2.0f);
    // The one call is the start-up load that failed.
    EXPECT_EQ(callsOf("load", id), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Units, AFailedLoadTest,
    ::testing::Values(FailedLoad{"_interstitialHf", "interstitial ad failed to load an ad with error : Code 3: No fill"},
                      FailedLoad{"appOpenAdMf", "app open ad failed to load an ad with error : Code 3: No fill"},
                      FailedLoad{"_rewardedHf", ""}, FailedLoad{"_rewardedInterstitialLf", ""}),
    [](const ::testing::TestParamInfo<FailedLoad>& param) {
        // Drops a leading underscore from the test name: "_rewardedHf" becomes "rewardedHf", while
        // "appOpenAdMf" stays whole.
        return std::string(param.param.field).substr(param.param.field[0] == '_' ? 1 : 0);
    });

struct Refill {
    const char* name;
    void (AdManager::*show)();
    const char* shownField;
    const char* title; // what the handlers' lines start with
    bool failsToOpen;
    std::vector<std::string> unloadable; // fields whose units never fill
};

class RefillTest : public AdLoadingTest, public ::testing::WithParamInterface<Refill> {};

// A spent ad must be replaced by a new object from one new load, whether it was closed by the
// player or could not open at all.
TEST_P(RefillTest, TheShownUnitAndOnlyItLoadsAgainWhenItsAdClosesOrFailsToOpen) {
    const Refill c = GetParam();
    AdManager& ads = startManager();
    const UnitField& shown = unitNamed(c.shownField);
    const std::string id = ads.ids().*shown.id;
    // Takes the preferred units out of play so that the show falls through to shownField; without
    // this the RewardedInterstitialClosed row would open _rewardedHf.
    for (const std::string& field : c.unloadable) failLoadsOf({ads.ids().*unitNamed(field).id});
    // The assignment replaces the whole configuration, including the fills set just above, so a
    // row cannot combine failsToOpen with unloadable units. The unit still loads; only its opening
    // fails.
    if (c.failsToOpen)
        network.config() = packages::ads::AdNetworkConfig::fromJson({{"units", {{id, {{"failToOpen", true}}}}}}, "test");
    initialize();
    // Holding the old ad keeps it alive, so the new one cannot have the same address and
    // destroyed() can still be asked below.
    const std::shared_ptr<FullScreenAd> spent = shown.field(ads);
    ASSERT_NE(spent, nullptr);
    const std::size_t loadsBefore = calls("load").size();

    (ads.*c.show)();
    world.step(2);
    if (c.failsToOpen) {
        EXPECT_EQ(openUnit(), "");
        EXPECT_EQ(world.logLinesContaining(std::string(c.title) + " failed to open full screen content with error : Code 4"), 1u);
        // There is no ad to close on this path, so the refill that the failure requested is
        // answered here by hand.
        answerLoads();
    } else {
        ASSERT_EQ(openUnit(), id);
        EXPECT_EQ(world.logLinesContaining(std::string(c.title) + " full screen content opened."), 1u);
        EXPECT_EQ(world.logLinesContaining(std::string(c.title) + " recorded an impression."), 1u);
        EXPECT_EQ(world.logLinesContaining(std::string(c.title) + " paid "), 1u);
        closeAd();
        EXPECT_EQ(world.logLinesContaining(std::string(c.title) + " full screen content closed."), 1u);
    }
    const std::shared_ptr<FullScreenAd> fresh = shown.field(ads);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, spent);
    EXPECT_TRUE(fresh->canShowAd());
    EXPECT_TRUE(spent->destroyed());
    EXPECT_EQ(calls("load").size(), loadsBefore + 1) << "no other tier is loaded again";
    // One load at start-up and one refill.
    EXPECT_EQ(callsOf("load", id), 2u);
}

// The rows also fix which tier a show tries first with everything loaded: the custom unit for
// interstitials and the Hf unit for rewarded and app open ads.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RefillTest,
    ::testing::Values(Refill{"InterstitialClosed", &AdManager::ShowInterstitialAd, "_interstitialCustom", "Interstitial ad", false, {}},
                      Refill{"InterstitialFailedToOpen", &AdManager::ShowInterstitialAd, "_interstitialCustom", "Interstitial ad", true, {}},
                      Refill{"RewardedClosed", &AdManager::ShowRewarded, "_rewardedHf", "Rewarded ad", false, {}},
                      Refill{"RewardedFailedToOpen", &AdManager::ShowRewarded, "_rewardedHf", "Rewarded ad", true, {}},
                      Refill{"RewardedInterstitialClosed", &AdManager::ShowRewarded, "_rewardedInterstitialHf",
                             "Rewarded interstitial ad", false, {"_rewardedHf"}},
                      Refill{"AppOpenClosed", &AdManager::ShowAppOpenAd, "appOpenAdHf", "App open ad", false, {}},
                      Refill{"AppOpenFailedToOpen", &AdManager::ShowAppOpenAd, "appOpenAdHf", "App open ad", true, {}}),
    [](const ::testing::TestParamInfo<Refill>& param) { return std::string(param.param.name); });

TEST_F(AdLoadingTest, TheAdsPaidValueIsLoggedAsTheSdkReportsItAndAClickIsLogged) {
    AdManager& ads = startManager();
    initialize();
    ads.ShowInterstitialAd(); // the custom unit, paying the network's default
    world.step(2);
    // The amount is logged just as it was reported, without scaling it to whole currency units.
    EXPECT_EQ(world.logLinesContaining("Interstitial ad paid 1500 USD."), 1u);
    ASSERT_TRUE(network.clickOpenAd());
    world.step(2);
    EXPECT_EQ(world.logLinesContaining("Interstitial ad was clicked."), 1u);
}

// What each operation does once "DoNotShowAds" is written while the game runs.
struct WithTheFlag {
    const char* name;
    std::function<void(AdManager&)> operation;
    std::vector<std::string> loadsMade; // units, by field
    const char* opens;                  // the field whose ad opens; "" none
};

class DoNotShowAdsTest : public AdLoadingTest, public ::testing::WithParamInterface<WithTheFlag> {};

TEST_P(DoNotShowAdsTest, SwitchesOffInterstitialsAndBannersButNotAppOpenOrRewardedAds) {
    const WithTheFlag c = GetParam();
    AdManager& ads = startManager();
    initialize();
    // Keeps the loaded ad so that the last check can tell whether any operation replaced or
    // cleared it.
    const std::shared_ptr<FullScreenAd> interstitial = ads._interstitialHf;
    // Written after initialize(), so every unit is already loaded and only the operation itself
    // meets the flag.
    world.store().setInt("DoNotShowAds", 0); // only its presence counts
    const std::size_t loadsBefore = calls("load").size();

    c.operation(ads);
    world.step(2);
    std::vector<std::string> expected;
    for (const std::string& field : c.loadsMade) expected.push_back(ads.ids().*unitNamed(field).id);
    const std::vector<std::string> all = calls("load");
    // Looks only at loads made since the operation. Banner loads are included, so the two banner
    // rows would fail if a slot requested one.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(loadsBefore), all.end()), expected);
    // An empty opens is tested first because it names no unit to look up.
    EXPECT_EQ(openUnit(), *c.opens ? ads.ids().*unitNamed(c.opens).id : std::string());
    EXPECT_EQ(ads._interstitialHf, interstitial) << "a loaded interstitial stays as it was";
}

// ShowRewarded and ShowAppOpenAd open an ad yet list no loads, because the refill comes when the
// ad closes and here it is still open.
INSTANTIATE_TEST_SUITE_P(
    Operations, DoNotShowAdsTest,
    ::testing::Values(WithTheFlag{"RequestInterstitialHf", [](AdManager& a) { a.RequestInterstitialHf(); }, {}, ""},
                      WithTheFlag{"RequestInterstitialCustom", [](AdManager& a) { a.RequestInterstitialCustom(); }, {}, ""},
                      WithTheFlag{"ShowInterstitialAd", [](AdManager& a) { a.ShowInterstitialAd(); }, {}, ""},
                      WithTheFlag{"InitializeBanner", [](AdManager& a) { a.InitializeBanner(); }, {}, ""},
                      WithTheFlag{"InitializeRectBanner", [](AdManager& a) { a.InitializeRectBanner(); }, {}, ""},
                      WithTheFlag{"RequestAppOpenAdHf", [](AdManager& a) { a.RequestAppOpenAdHf(); }, {"appOpenAdHf"}, ""},
                      WithTheFlag{"RequestRewardedMf", [](AdManager& a) { a.RequestRewardedMf(); }, {"_rewardedMf"}, ""},
                      WithTheFlag{"RequestInterstitialRewardedLf", [](AdManager& a) { a.RequestInterstitialRewardedLf(); },
                                  {"_rewardedInterstitialLf"}, ""},
                      WithTheFlag{"ShowRewarded", [](AdManager& a) { a.ShowRewarded(); }, {}, "_rewardedHf"},
                      WithTheFlag{"ShowAppOpenAd", [](AdManager& a) { a.ShowAppOpenAd(); }, {}, "appOpenAdHf"}),
    [](const ::testing::TestParamInfo<WithTheFlag>& param) { return std::string(param.param.name); });

TEST_F(AdLoadingTest, WithTheFlagWrittenAShownInterstitialIsNotLoadedAgainAndItsSpentAdStays) {
    AdManager& ads = startManager();
    initialize();
    ads.ShowInterstitialAd();
    world.step(2);
    const std::shared_ptr<FullScreenAd> spent = ads._interstitialCustom;
    ASSERT_EQ(openUnit(), spent->unitId());
    // The flag arrives while the ad is open, so the refill at closing is refused and the field
    // keeps the ad that has already been used.
    world.store().setInt("DoNotShowAds", 1);
    closeAd();
    EXPECT_EQ(ads._interstitialCustom, spent);
    // The field is not null but cannot serve a show, so a null check alone does not tell whether
    // an ad is ready.
    EXPECT_FALSE(spent->canShowAd());
    EXPECT_EQ(callsOf("load", spent->unitId()), 1u);
}

// App open units are left out at start-up too, although a direct RequestAppOpenAdHf() still loads
// one with the flag set, as the table above shows.
TEST_F(AdLoadingTest, WithTheFlagAtStartUpOnlyRewardedKindsLoadAndNoBannerSlotIsMade) {
    world.store().setInt("DoNotShowAds", 1);
    AdManager& ads = startManager();
    initialize();
    std::vector<std::string> expected;
    for (const UnitField& u : kUnits)
        if (u.name.starts_with("_rewarded")) expected.push_back(ads.ids().*u.id);
    // The full record is used here, so a banner load would also break the match.
    EXPECT_EQ(calls("load"), expected);
    EXPECT_EQ(ads._smartBannerAd, nullptr);
    EXPECT_EQ(ads._rectBannerAd, nullptr);
    EXPECT_TRUE(network.banners().empty());

    bool called = false;
    ads.ShowBanner([&](AdsResult) { called = true; });
    EXPECT_FALSE(called) << "with the flag a banner show returns without calling back";
    ads.ShowRewarded();
    world.step(2);
    EXPECT_EQ(openUnit(), ads.ids().rewardedHfId);
}

TEST_F(AdLoadingTest, ALaterSceneCopyRemovesItselfAndTheFirstManagerKeepsItsLoadedAds) {
    // The manager comes from the scene file here instead of startManager(), as each of the later
    // scenes brings a copy of its own.
    world.loadScene("Splash");
    AdManager* first = AdManager::Instance();
    ASSERT_NE(first, nullptr) << "the splash carries the manager";
    initialize();
    const std::shared_ptr<FullScreenAd> loaded = first->_rewardedHf;
    ASSERT_NE(loaded, nullptr);

    for (const char* scene : {"MainMenu", "GamePlay", "MainMenu"}) {
        SCOPED_TRACE(scene);
        world.loadScene(scene);
        // A second is longer than the 0.3 second start-up delay, so a copy that had started up
        // would have made its loads by now.
        world.stepSeconds(1.0f);
        EXPECT_EQ(AdManager::Instance(), first);
        // Finding the first manager's own object under that name shows that it outlived the scene
        // change.
        EXPECT_EQ(world.engine().findObject("AdManager"), &first->sceneObject()) << "the scene's copy is gone";
    }
    EXPECT_EQ(first->_rewardedHf, loaded);
    // Thirteen units and two banners make 15 loads; one more start-up would have doubled that.
    EXPECT_EQ(calls("load").size(), kUnits.size() + 2) << "start-up ran once: thirteen units and two banners";
}

} // namespace
