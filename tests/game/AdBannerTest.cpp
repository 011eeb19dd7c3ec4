// The banners: each slot's unit by floor with its fallback as loads fail, a show asked for
// before the banner has loaded, the show callback, and the panel components that switch
// the two banners as panels open and close.
#include "AdsWorld.h"

#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "packages/ads/AdSize.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace game;
using packages::ads::AdPosition;
using packages::ads::AdSize;

namespace {

using BannerTest = game::testing::AdsWorldTest;

// Drives the two banner slots against a scripted ad network and judges them by the views and loads
// the network was asked for, by the log and by whether a slot's view is visible. Failing units are
// set between startManager() and initialize(), because initialize() gets past the start-up delay
// and has the first loads answered. The unit choice and pending show tests build a slot of their
// own instead, without a manager. Each table is a struct whose rows feed one parameterised
// fixture, and the tests that stop the global time scale also put it back.
struct SlotCase {
    const char* name;
    // Member pointers let a row name its slot and its ids before any manager exists; the test
    // applies them to the running one, as in ads.*c.slot and ids.*c.high.
    std::unique_ptr<BannerAdSlot> AdManager::*slot;
    std::string AdIds::*high;
    std::string AdIds::*medium;
    std::string AdIds::*fallback;
};

class BannerFallbackTest : public BannerTest, public ::testing::WithParamInterface<SlotCase> {};

// With no fill for any of the slot's three units, each failure hands over to the next floor, which
// gets a view of its own, until the default unit has failed too and the chain ends.
TEST_P(BannerFallbackTest, AFailedHighFloorGivesWayToTheMediumOneAndThenToTheDefaultUnitOnce) {
    const SlotCase c = GetParam();
    AdManager& ads = startManager();
    const AdIds& ids = ads.ids();
    // This has to come before initialize(), which starts the loads that these answers decide.
    for (const auto id : {c.high, c.medium, c.fallback}) network.config().fill(ids.*id, false);
    initialize();
    // The next floor is requested only once the failure before it has been answered, so a chain of
    // three units needs its answers in rounds rather than all at once.
    for (int answer = 0; answer < 3; ++answer) answerLoads();

    const std::vector<std::string> made = calls("create");
    std::vector<std::string> slotViews;
    // The other slot creates views in the same run, so only this slot's units are kept, in the
    // order they were created.
    for (const std::string& unit : made)
        if (unit == ids.*c.high || unit == ids.*c.medium || unit == ids.*c.fallback) slotViews.push_back(unit);
    EXPECT_EQ(slotViews, (std::vector<std::string>{ids.*c.high, ids.*c.medium, ids.*c.fallback}));
    const std::string failed = "aaaMobBanner failed to load_3_No fill_packages.ads";
    // Three failures give five lines, because the high and medium floors each add a line of their
    // own after the failure and the default unit adds none.
    EXPECT_EQ(logLines({"aaaMobBanner"}),
              (std::vector<std::string>{failed, "aaaMobBanner Hf fail", failed, "aaaMobBanner Mf fail", failed}));

    const BannerAdSlot& slot = *(ads.*c.slot);
    // A failed floor's id is emptied, and an empty id is passed over when a unit is chosen, as the
    // EmptyHighStartsAtMedium row below shows.
    EXPECT_EQ(slot.mBannerIdHf, "");
    EXPECT_EQ(slot.mBannerIdMf, "");
    ASSERT_NE(slot.mBannerAd, nullptr) << "the slot keeps the default unit's view";
    EXPECT_FALSE(slot.IsBannerLoaded());
    world.stepSeconds(3.0f);
    // The count covers the views of both slots, so a retry by either one would show up here.
    EXPECT_EQ(calls("create").size(), made.size()) << "the default unit is never tried again";
    EXPECT_EQ(logLines({"aaaMobBanner"}).size(), 5u);
}

TEST_P(BannerFallbackTest, AfterAHighFloorFailureTheMediumFloorServesTheSlot) {
    const SlotCase c = GetParam();
    AdManager& ads = startManager();
    network.config().fill(ads.ids().*c.high, false);
    initialize();
    // The medium floor is requested when the high floor's failure arrives, so its load gets this
    // further round of answers.
    answerLoads();
    const BannerAdSlot& slot = *(ads.*c.slot);
    ASSERT_NE(slot.mBannerAd, nullptr);
    EXPECT_EQ(slot.mBannerAd->unitId(), ads.ids().*c.medium);
    EXPECT_TRUE(slot.IsBannerLoaded());
}

// The rectangle's default unit is its Lf field, while the top slot's is plain bannerId. The row
// names become part of the test names, so they must be unique and hold only characters gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Slots, BannerFallbackTest,
    ::testing::Values(SlotCase{"Top", &AdManager::_smartBannerAd, &AdIds::bannerHfId, &AdIds::bannerMfId, &AdIds::bannerId},
                      SlotCase{"Rectangle", &AdManager::_rectBannerAd, &AdIds::rectBannerHfId, &AdIds::rectBannerMfId,
                               &AdIds::rectBannerLfId}),
    [](const ::testing::TestParamInfo<SlotCase>& param) { return std::string(param.param.name); });

TEST_F(BannerTest, StartUpShowsTheTopBannerOnceLoadedAndKeepsTheRectangleHidden) {
    AdManager& ads = startManager();
    initialize();
    // Nobody called ShowBanner here: start-up alone brings the top banner up. The rectangle is
    // loaded as well but hidden, so being loaded and being visible have to be checked separately.
    EXPECT_TRUE(visible(ads._smartBannerAd.get()));
    EXPECT_FALSE(visible(ads._rectBannerAd.get()));
    EXPECT_TRUE(ads.IsBannerLoaded());
    EXPECT_TRUE(ads.IsRectBannerLoaded());
    EXPECT_EQ(ads._smartBannerAd->mBannerAd->position(), AdPosition::Top);
    EXPECT_EQ(ads._rectBannerAd->mBannerAd->position(), AdPosition::BottomLeft);
    EXPECT_EQ(ads._rectBannerAd->mBannerAd->size().width, 300);
}

// The ids a slot is built with → the unit its first view loads.
struct UnitChoice {
    const char* name;
    const char* high;
    const char* medium;
    const char* fallback;
    bool showHfFirst;
    // Decides the starting floor in the rows where showHfFirst is false: 1 starts at the high
    // floor, 2 at the medium one, and 0 goes straight to the default unit.
    int32_t countryGroup;
    bool enabled;
    const char* first; // "" no view
};

class BannerUnitChoiceTest : public BannerTest, public ::testing::WithParamInterface<UnitChoice> {};

TEST_P(BannerUnitChoiceTest, TheFirstViewTakesTheBestUsableUnit) {
    const UnitChoice c = GetParam();
    // The constructor takes the ids as default, high, medium, which is not the order of the
    // table's columns. All three are strings, so a swap would still compile.
    BannerAdSlot slot(AdSize::mediumRectangle(), c.fallback, c.high, c.medium, c.showHfFirst, true, c.enabled,
                      c.countryGroup, AdPosition::Bottom, nullptr);
    slot.InitializeBanner();
    // Tests the first character, which is the terminator when the row expects no view.
    if (*c.first) {
        ASSERT_NE(slot.mBannerAd, nullptr);
        EXPECT_EQ(slot.mBannerAd->unitId(), c.first);
        // No frame runs in between, so InitializeBanner() itself must request the load, and
        // exactly one.
        EXPECT_EQ(calls("load"), std::vector<std::string>{c.first});
    } else {
        EXPECT_EQ(slot.mBannerAd, nullptr);
        EXPECT_TRUE(calls("create").empty());
    }
}

// In the CountryGroupTwo row the high id "h" is filled in and still passed over for "m", so it is
// the group that decides there. The Disabled row has the same ids as HighFirst, which leaves the
// enabled flag as the only reason for having no view.
INSTANTIATE_TEST_SUITE_P(
    Ids, BannerUnitChoiceTest,
    ::testing::Values(UnitChoice{"HighFirst", "h", "m", "d", true, 0, true, "h"},
                      UnitChoice{"EmptyHighStartsAtMedium", "", "m", "d", true, 0, true, "m"},
                      UnitChoice{"OnlyTheDefault", "", "", "d", true, 0, true, "d"},
                      UnitChoice{"NoUsableUnit", "", "", "", true, 0, true, ""},
                      UnitChoice{"CountryGroupOneAllowsTheHighFloor", "h", "m", "d", false, 1, true, "h"},
                      UnitChoice{"CountryGroupTwoAllowsTheMediumFloor", "h", "m", "d", false, 2, true, "m"},
                      UnitChoice{"OtherGroupsGoToTheDefault", "h", "m", "d", false, 0, true, "d"},
                      UnitChoice{"Disabled", "h", "m", "d", true, 0, false, ""}),
    [](const ::testing::TestParamInfo<UnitChoice>& param) { return std::string(param.param.name); });

// Show and hide requests around the banner's load → what the player sees once it has loaded.
struct PendingShow {
    const char* name;
    const char* before; // S show, H hide, asked before the load answers
    const char* after;  // the same, after it
    bool visible;
    // Differs from visible when the show was asked for before the load: the pending show brings
    // the banner up, yet IsBannerShowing() stays false. It is true only in the row where the show
    // comes after the load.
    bool showing; // IsBannerShowing
};

class PendingShowTest : public BannerTest, public ::testing::WithParamInterface<PendingShow> {};

TEST_P(PendingShowTest, TheBannerShowsOnceLoadedWhenAShowWasAskedFor) {
    const PendingShow c = GetParam();
    // The high and medium ids are empty, so the slot starts at its default unit and one round of
    // answers is enough.
    BannerAdSlot slot(AdSize::anchoredAdaptiveBannerFullWidth(), "hitch-banner-lf", "", "", true, true, true, 0,
                      AdPosition::Top, nullptr);
    slot.InitializeBanner();
    const auto ask = [&](const char* requests) {
        // Walks the string one request at a time; any letter other than S counts as a hide.
        for (const char* r = requests; *r; ++r) *r == 'S' ? slot.ShowBanner({}) : slot.HideBanner();
    };
    ask(c.before);
    answerLoads();
    ASSERT_TRUE(slot.IsBannerLoaded());
    ask(c.after);
    world.step();
    EXPECT_EQ(visible(&slot), c.visible);
    EXPECT_EQ(slot.IsBannerShowing(), c.showing);
}

// For "SH" the hide comes while nothing is loaded and does not cancel the pending show, so the
// banner still appears. With "S" before and "H" after, the load brings the banner up and the later
// hide takes it down.
INSTANTIATE_TEST_SUITE_P(
    Requests, PendingShowTest,
    ::testing::Values(PendingShow{"NoneStaysHidden", "", "", false, false},
                      PendingShow{"ShowBeforeTheLoad", "S", "", true, false},
                      PendingShow{"HideBeforeTheLoadKeepsThePendingShow", "SH", "", true, false},
                      PendingShow{"ShowAfterTheLoad", "", "S", true, true},
                      PendingShow{"HideAfterAShow", "S", "H", false, false}),
    [](const ::testing::TestParamInfo<PendingShow>& param) { return std::string(param.param.name); });

TEST_F(BannerTest, TheShowCallbackHearsFinishedWhenTheBannerIsOpenedAndSkippedWhenItsPageCloses) {
    AdManager& ads = startManager();
    initialize();
    std::vector<std::string> heard;
    const auto listener = [&](const char* who) {
        // The returned callback outlives this call, so it copies who; heard is held by reference
        // so that both listeners append to one list in order.
        return [&heard, who](AdsResult r) { heard.push_back(std::string(who) + ":" + std::string(engine::enumName(r))); };
    };
    ads.ShowBanner(listener("first"));
    ASSERT_TRUE(network.tapBanner(*ads._smartBannerAd->mBannerAd));
    world.step(2);
    // The slot holds one callback at a time. The second replaces the first while the page is up,
    // so the closing reports Skipped to the second alone.
    ads.ShowBanner(listener("second")); // while the advertiser's page is up
    ASSERT_TRUE(network.closeBannerPage());
    world.step(2);
    ads.ShowBanner({}); // an empty callback replaces the last one
    ASSERT_TRUE(network.tapBanner(*ads._smartBannerAd->mBannerAd));
    world.step(2);
    // The third tap adds nothing, since the empty callback had taken the second one's place by
    // then.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:Finished", "second:Skipped"}));
}

TEST_F(BannerTest, WithTheStoreFlagBannerShowsReturnWithoutCallingBackWhileHidesStillHide) {
    AdManager& ads = startManager();
    initialize();
    // The rectangle is brought up before the flag is written, so that the test can tell a refused
    // show from a banner that is already up.
    ads.ShowRectBanner();
    world.store().setInt("DoNotShowAds", 1);
    bool called = false;
    ads.HideBanner();
    ads.ShowBanner([&](AdsResult) { called = true; });
    ads.ShowRectBanner([&](AdsResult) { called = true; });
    world.step();
    EXPECT_FALSE(visible(ads._smartBannerAd.get()));
    EXPECT_TRUE(visible(ads._rectBannerAd.get())) << "a banner already up stays until hidden";
    ads.HideRectBanner();
    EXPECT_FALSE(visible(ads._rectBannerAd.get()));
    ads.ShowSmallBanner(); // not switched off by the flag
    EXPECT_TRUE(visible(ads._smartBannerAd.get()));
    // This differs from a run that has no slots and no flag, where a banner show answers Skipped.
    EXPECT_FALSE(called);
}

// A panel component's effect on the two banners as its panel opens and closes, starting each
// time from the top banner hidden and the rectangle shown.
struct PanelCase {
    const char* name;
    const char* component; // a component entry
    // Stored as "FirstTime". Among the ShowAds rows it separates the two AllOfThese cases, which
    // open an interstitial only when it is set.
    bool firstTime;        // a level was started before
    bool topOnOpen, rectOnOpen, interstitialOnOpen;
    bool topOnClose, rectOnClose;
};

class PanelBannerTest : public BannerTest, public ::testing::WithParamInterface<PanelCase> {
protected:
    // The time scale is global, so a test that left it at 0 would freeze the game time of the
    // tests after it.
    ~PanelBannerTest() override { engine::Time::timeScale(1.0f); }

    // The banners start in opposite states, so a top banner that appears or a rectangle that
    // disappears must be the component's doing.
    void fromTopHiddenRectangleShown(AdManager& ads) {
        ads.HideBanner();
        ads.ShowRectBanner();
        engine::Time::timeScale(0.0f); // a paused game
    }
};

TEST_P(PanelBannerTest, OpeningAndClosingThePanelSwitchesTheBanners) {
    const PanelCase c = GetParam();
    if (c.firstTime) world.store().setInt("FirstTime", 1);
    AdManager& ads = startManager();
    initialize();
    // The panel is loaded inactive after the manager is up, so setActive(true) below is the first
    // time its component is enabled.
    engine::Scene& scene = world.sceneFromJson(
        std::string(R"({"objects": [{"name": "Panel", "active": false, "components": [)") + c.component + "]}]}", "Panel");
    engine::SceneObject& panel = *scene.find("Panel");
    const bool loading = std::string(c.component).find("LoadingBanner") != std::string::npos;

    fromTopHiddenRectangleShown(ads);
    panel.setActive(true);
    world.step(2);
    EXPECT_EQ(visible(ads._smartBannerAd.get()), c.topOnOpen);
    EXPECT_EQ(visible(ads._rectBannerAd.get()), c.rectOnOpen);
    // Either interstitial unit counts as a hit. openUnit() is empty when no ad is open, which
    // makes both comparisons false.
    EXPECT_EQ(openUnit() == ads.ids().interstitialIdHf || openUnit() == ads.ids().interstitialCustomId,
              c.interstitialOnOpen);
    EXPECT_EQ(engine::Time::timeScale(), loading ? 1.0f : 0.0f) << "only the loading screen restores time";
    // An interstitial from the opening half has to be gone before the closing half starts.
    if (network.openAd()) closeAd();

    fromTopHiddenRectangleShown(ads);
    panel.setActive(false);
    world.step();
    EXPECT_EQ(visible(ads._smartBannerAd.get()), c.topOnClose);
    EXPECT_EQ(visible(ads._rectBannerAd.get()), c.rectOnClose);
    // The reset above stopped time again, so 1 here means the loading screen restores it on
    // closing as well as on opening.
    EXPECT_EQ(engine::Time::timeScale(), loading ? 1.0f : 0.0f) << "only the loading screen restores time";
}

// In the LoadingBanner row, opening leaves the banners as they started and changes only the time
// scale, while closing swaps them. The ShowAds rows differ on opening, but each one ends with both
// banners hidden on closing.
INSTANTIATE_TEST_SUITE_P(
    Components, PanelBannerTest,
    ::testing::Values(
        PanelCase{"Banner", R"({"type": "Banner"})", false, true, true, false, true, false},
        PanelCase{"GameBanner", R"({"type": "GameBanner"})", false, true, true, true, true, false},
        PanelCase{"LoadingBanner", R"({"type": "LoadingBanner"})", false, false, true, false, true, false},
        PanelCase{"ShowAdsNone", R"({"type": "ShowAds", "fields": {"adType": "None"}})", true, false, true, false, false, false},
        PanelCase{"ShowAdsBanner", R"({"type": "ShowAds", "fields": {"adType": "Banner"}})", false, true, false, false, false, false},
        PanelCase{"ShowAdsLargeBanner", R"({"type": "ShowAds", "fields": {"adType": "LargeBanner"}})", true, false, true, false, false, false},
        PanelCase{"ShowAdsInterstitial", R"({"type": "ShowAds", "fields": {"adType": "InterstitialAd"}})", false, false, true, true, false, false},
        PanelCase{"ShowAdsBannerAndLargeBanner", R"({"type": "ShowAds", "fields": {"adType": "BannerAndLargeBanner"}})", false, true, true, false, false, false},
        PanelCase{"ShowAdsBannerAndInterstitial", R"({"type": "ShowAds", "fields": {"adType": "BannerAndInterstitial"}})", false, true, true, true, false, false},
        PanelCase{"ShowAdsAllBeforeAFirstLevel", R"({"type": "ShowAds", "fields": {"adType": "AllOfThese"}})", false, true, true, false, false, false},
        PanelCase{"ShowAdsAllAfterAFirstLevel", R"({"type": "ShowAds", "fields": {"adType": "AllOfThese"}})", true, true, true, true, false, false}),
    [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.name); });

TEST_F(BannerTest, PanelComponentsWithoutAManagerDoNothingButTheLoadingScreenStillRestoresTime) {
    network.config(); // the network runs, but no manager does
    engine::Time::timeScale(0.0f);
    engine::Scene& scene = world.sceneFromJson(R"({"objects": [{"name": "Panel", "active": false, "components": [
        {"type": "Banner"}, {"type": "GameBanner"}, {"type": "LoadingBanner"}, {"type": "ShowAds", "fields": {"adType": "AllOfThese"}}]}]})");
    scene.find("Panel")->setActive(true);
    world.step();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    scene.find("Panel")->setActive(false);
    world.step();
    EXPECT_TRUE(calls("create").empty());
    EXPECT_EQ(AdManager::Instance(), nullptr);
    // Time is already back at 1 if the check above held; setting it again keeps a failed check
    // from leaving time stopped for later tests, as this fixture lacks PanelBannerTest's reset.
    engine::Time::timeScale(1.0f);
}

} // namespace
