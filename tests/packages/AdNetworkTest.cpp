// The simulated ad network: loads that take their unit's time and fill or fail as configured,
// the full-screen flow around the app's pause, and delivery on the main thread only.
#include "AdNetworkFixture.h"

#include "packages/ads/AppOpenAd.h"
#include "packages/ads/InterstitialAd.h"
#include "packages/ads/MobileAds.h"
#include "packages/ads/RewardedAd.h"
#include "packages/ads/RewardedInterstitialAd.h"

#include <thread>

using namespace packages::ads;
using ads_testing::AdNetworkTest;

namespace {

// A unit's entry overrides just the settings it names and the defaults supply the rest. "quick"
// therefore answers after 0.1 s yet still stays open for 2 s and pays 1500 USD, numbers the
// full-screen tests below rely on.
constexpr const char* kUnits = R"({
  "defaults": {"latencySeconds": 0.5, "openSeconds": 2, "rewardSeconds": 1, "paidMicros": 1500, "currency": "USD"},
  "units": {
    "quick": {"latencySeconds": 0.1},
    "slow": {"latencySeconds": 2},
    "empty": {"fill": false, "latencySeconds": 0.3},
    "broke": {"fill": false, "errorCode": 9, "errorMessage": "Out of budget", "latencySeconds": 0.2},
    "shy": {"failToOpen": true},
    "rich": {"paidMicros": 25000, "currency": "EUR", "rewardType": "fuel", "rewardAmount": 5}
  }})";

// One row of the load table. The message is compared just when a code is set, so rows for units
// that fill leave it empty.
struct LoadCase {
    const char* unit;
    float latency;
    std::optional<int> code; // the error's, or none when the unit fills
    const char* message;
};

class AdLoadTest : public AdNetworkTest, public ::testing::WithParamInterface<LoadCase> {};

// The callback stores what it gets and the checks follow outside it, so a callback that never runs
// shows up as answered still being false.
TEST_P(AdLoadTest, ALoadAnswersAfterItsUnitsLatencyWithTheAdOrItsError) {
    writeSettings(kUnits);
    start();
    const LoadCase& c = GetParam();
    std::shared_ptr<InterstitialAd> ad;
    std::optional<AdError> error;
    bool answered = false;
    InterstitialAd::load(c.unit, {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError> e) {
        ad = std::move(a);
        error = std::move(e);
        answered = true;
    });
    // The answer has to fall in a narrow window around the latency. For "quick" the first step
    // ends at 0.05 s, before the 0.1 s are up, and the second ends at 0.11 s, just past them.
    world->stepSeconds(c.latency - 0.05f);
    EXPECT_FALSE(answered) << "answered before its latency";
    world->stepSeconds(0.06f);
    ASSERT_TRUE(answered) << "not answered by its latency";
    // An answer carries either an ad or an error, never both, so each branch also checks that the
    // other half is empty.
    if (c.code) {
        EXPECT_FALSE(ad);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, *c.code);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->domain, "packages.ads");
    } else {
        ASSERT_TRUE(ad);
        EXPECT_FALSE(error);
        EXPECT_TRUE(ad->canShowAd());
        EXPECT_EQ(ad->unitId(), c.unit);
        EXPECT_FALSE(ad->getResponseInfo().toString().empty());
    }
}

// "unlisted" has no entry in kUnits and is expected to fill after the default 0.5 s. "empty" sets
// no error code, so its row pins the code 3 and "No fill" that a bare "fill": false gives, while
// "broke" brings its own code and message.
INSTANTIATE_TEST_SUITE_P(Units, AdLoadTest,
                         ::testing::Values(LoadCase{"quick", 0.1f, std::nullopt, ""},
                                           LoadCase{"slow", 2.0f, std::nullopt, ""},
                                           LoadCase{"unlisted", 0.5f, std::nullopt, ""},
                                           LoadCase{"empty", 0.3f, 3, "No fill"},
                                           LoadCase{"broke", 0.2f, 9, "Out of budget"}));

TEST_F(AdNetworkTest, LoadsGoOnWhileTheGamesTimeStands) {
    writeSettings(kUnits);
    start();
    // A scale of zero stops scaled game time while frames go on, so a latency counted in game time
    // would never run out. The 0.15 s stepped below cover the 0.1 s of "quick".
    engine::Time::timeScale(0.0f);
    bool answered = false;
    RewardedAd::load("quick", {}, [&](std::shared_ptr<RewardedAd>, std::optional<AdError>) { answered = true; });
    world->stepSeconds(0.15f);
    EXPECT_TRUE(answered);
}

TEST_F(AdNetworkTest, WithoutInternetALoadFailsWithANetworkErrorAtTheNextFrame) {
    writeSettings(kUnits);
    start();
    world->engine().application().forceOffline(true);
    std::optional<AdError> error;
    // "slow" normally takes 2 s, so an error after a single step shows that the offline failure
    // does not wait for the unit's latency.
    AppOpenAd::load("slow", {}, [&](std::shared_ptr<AppOpenAd>, std::optional<AdError> e) { error = std::move(e); });
    // No frame has passed since load(), so an error here would mean the callback ran inside the
    // call.
    EXPECT_FALSE(error);
    world->step();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2);
    EXPECT_EQ(error->message, "Network error");
    EXPECT_EQ(error->domain, "packages.ads");
}

TEST_F(AdNetworkTest, WithoutTheNetworkSystemLoadsFailAtTheNextFrame) {
    // The false argument leaves the ad network out of the engine, so the calls below have nothing
    // to simulate them and must still answer.
    start(false);
    std::optional<AdError> error;
    InterstitialAd::load("quick", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
        EXPECT_FALSE(ad);
        error = std::move(e);
    });
    bool initialized = false;
    // Initialization reports back even without a network, so a game that waits for this callback
    // before going on is not stuck.
    MobileAds::initialize([&] { initialized = true; });
    EXPECT_FALSE(error);
    world->step();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "Ad network not running");
    EXPECT_TRUE(initialized);
}

TEST_F(AdNetworkTest, AShownAdOpensThenPausesTheAppAndClosesAfterItsTimeResumingFirst) {
    writeSettings(kUnits);
    start();
    // The ad comes back from loaded() already listened to: its events land in heard as text, in
    // one list with the app's "pause" and "resume", so a single comparison checks their order.
    auto ad = loaded<InterstitialAd>("quick");
    ASSERT_TRUE(ad);
    ad->show();
    EXPECT_TRUE(heard.empty()) << "nothing is raised inside show()";
    // The ad is used up by the show() call itself, a frame before it opens, so a game that asks
    // again in the same frame gets no.
    EXPECT_FALSE(ad->canShowAd());
    world->step();
    // The pause comes last, so handlers of the opened, impression and paid events still run in an
    // app that is not paused.
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "impression", "paid 1500 USD", "pause"}));
    EXPECT_TRUE(world->engine().applicationPaused());
    EXPECT_EQ(network().secondsUntilClose(), 2) << "the countdown reads whole seconds left, rounded up";

    heard.clear();
    // After 1.9 of the 2 open seconds about 0.1 s is left, which rounds up to 1. The next 0.12 s
    // bring the total to 2.02 s and the ad closes.
    world->stepSeconds(1.9f);
    EXPECT_TRUE(heard.empty()) << "closed before its open seconds";
    EXPECT_EQ(network().secondsUntilClose(), 1);
    world->stepSeconds(0.12f);
    // The app resumes before the closed event, so a game that carries on from its closed handler
    // finds itself running again.
    EXPECT_EQ(heard, (std::vector<std::string>{"resume", "closed"}));
    EXPECT_FALSE(world->engine().applicationPaused());
    EXPECT_EQ(network().openAd(), nullptr);
}

TEST_F(AdNetworkTest, AnAdClosedEarlyClosesAtTheNextFrameAndAShownAdNeverShowsAgain) {
    writeSettings(kUnits);
    start();
    auto ad = loaded<AppOpenAd>("quick");
    ASSERT_TRUE(ad);
    ad->show();
    // The ad opens at this step. Without it there would be no open ad for closeOpenAd() to act on.
    world->step();
    heard.clear();
    // The call returns true because an ad is open, but it merely asks for the close: the resume
    // and the closed event wait for the next frame, as the empty list after it checks.
    ASSERT_TRUE(network().closeOpenAd());
    EXPECT_TRUE(heard.empty());
    world->step();
    EXPECT_EQ(heard, (std::vector<std::string>{"resume", "closed"}));

    heard.clear();
    // The second show() gives one failure event and no pause, so a mistaken repeat cannot leave
    // the app standing still.
    ad->show();
    world->step();
    EXPECT_EQ(heard, (std::vector<std::string>{"failed 4 The ad was already shown"}));
}

TEST_F(AdNetworkTest, AnAdThatFailsToOpenRaisesOnlyThatAndLeavesTheAppRunning) {
    writeSettings(kUnits);
    start();
    auto ad = loaded<InterstitialAd>("shy");
    ASSERT_TRUE(ad);
    ad->show();
    // Three seconds is more than the 2 s an ad stays open, so a late opening, pause or close would
    // have reached the list by now.
    world->stepSeconds(3.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"failed 4 The ad failed to open"}));
    EXPECT_FALSE(world->engine().applicationPaused());
    // A failed opening uses the ad up, unlike an ad turned away because another one is open, which
    // the next test finds still showable.
    EXPECT_FALSE(ad->canShowAd());
}

TEST_F(AdNetworkTest, OnlyOneFullScreenAdIsOpenAtATime) {
    writeSettings(kUnits);
    start();
    auto first = loaded<InterstitialAd>("quick");
    auto second = loaded<RewardedAd>("quick");
    ASSERT_TRUE(first && second);
    first->show();
    // Both ads are shown in the same frame, before either has opened. The first show() takes the
    // place at once, so the second fails although no opened event has been raised yet.
    second->show([](Reward) {});
    world->step();
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "impression", "paid 1500 USD", "pause",
                                               "failed 4 Another full-screen ad is open"}));
    EXPECT_TRUE(second->canShowAd()) << "an ad that could not open is still there to show later";
}

struct RewardCase {
    const char* name;
    float closeAfter; // seconds open before a scenario closes it; 0: it closes by itself
    bool earned;
};

class AdRewardTest : public AdNetworkTest, public ::testing::WithParamInterface<RewardCase> {};

// "rich" names its own reward and takes the times from the defaults: the reward is earned after 1
// s and the ad closes by itself after 2 s.
TEST_P(AdRewardTest, ARewardedAdEarnsItsRewardAfterItsTimeUnlessClosedBefore) {
    writeSettings(kUnits);
    start();
    auto ad = loaded<RewardedInterstitialAd>("rich");
    ASSERT_TRUE(ad);
    std::vector<std::string> rewards;
    ad->show([&](Reward r) {
        // The cast to int makes the amount print as a whole number, so the text reads "fuel 5".
        rewards.push_back(r.type + " " + std::to_string(static_cast<int>(r.amount)));
        // The reward goes into the same list as the ad's events, which lets the end of the test
        // check its place in the order.
        heard.push_back("reward");
    });
    world->step();
    // Counted from the opening step, closing after 0.5 s falls short of the 1 s reward time and
    // 1.2 s is past it, so the second case keeps its reward.
    if (GetParam().closeAfter > 0.0f) {
        world->stepSeconds(GetParam().closeAfter);
        network().closeOpenAd();
    }
    // Long enough for the untouched ad to reach its 2 s and close. Ads closed early need just the
    // next frame of it.
    world->stepSeconds(2.5f);
    EXPECT_EQ(rewards, GetParam().earned ? std::vector<std::string>{"fuel 5"} : std::vector<std::string>{});
    EXPECT_EQ(heard.back(), "closed");
    if (GetParam().earned) {
        // An earned reward is followed by "resume" and "closed", so it is the third entry from the
        // end.
        EXPECT_EQ(heard[heard.size() - 3], "reward") << "the reward comes before the close";
    }
}

INSTANTIATE_TEST_SUITE_P(Closes, AdRewardTest,
                         ::testing::Values(RewardCase{"ByItself", 0.0f, true}, RewardCase{"EarlyBeforeTheReward", 0.5f, false},
                                           RewardCase{"EarlyAfterTheReward", 1.2f, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdNetworkTest, CallbacksComeOnTheMainThreadAndNeverInsideTheCall) {
    writeSettings(kUnits);
    start();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    // Stays true until every call below has returned. A callback that ran inside its call would
    // read true and fail its check.
    bool insideCall = true;
    MobileAds::initialize([&] {
        EXPECT_FALSE(insideCall);
        threads.push_back(std::this_thread::get_id());
    });
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::load("quick", {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) {
        EXPECT_FALSE(insideCall);
        threads.push_back(std::this_thread::get_id());
        ad = std::move(a);
        // A load asked for from a callback answers no sooner than the next frame either.
        InterstitialAd::load("quick", {}, [&](std::shared_ptr<InterstitialAd>, std::optional<AdError>) {
            threads.push_back(std::this_thread::get_id());
        });
    });
    insideCall = false;
    // The second load starts from the first one's callback, so their latencies add up to 0.1 + 0.1
    // = 0.2 s and 0.3 s leaves room for both.
    world->stepSeconds(0.3f);
    ASSERT_TRUE(ad);
    // One entry each from the initialize callback, the outer load and the load nested in it.
    ASSERT_EQ(threads.size(), 3u);
    for (const std::thread::id id : threads) EXPECT_EQ(id, mainThread);
}

TEST_F(AdNetworkTest, ADestroyedAdRaisesNothingMoreButStillGivesTheAppBack) {
    writeSettings(kUnits);
    start();
    auto ad = loaded<RewardedAd>("quick");
    ASSERT_TRUE(ad);
    bool rewarded = false;
    ad->show([&](Reward) { rewarded = true; });
    world->step();
    heard.clear();
    // The ad is destroyed while it is open and the app is paused. The close must still undo that
    // pause, or the game would stay frozen behind an ad that no longer exists.
    ad->destroy();
    EXPECT_FALSE(ad->canShowAd());
    // Runs past both the reward at 1 s and the close at 2 s, so either event would have shown up
    // if the destroyed ad still raised it.
    world->stepSeconds(2.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"resume"}));
    EXPECT_FALSE(rewarded);

    auto unshown = loaded<InterstitialAd>("quick");
    ASSERT_TRUE(unshown);
    unshown->destroy();
    unshown->show();
    world->stepSeconds(2.5f);
    // The list was not cleared after the first half, so the single "resume" is still that of the
    // first ad and the unshown one has added nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"resume"})) << "a destroyed ad neither opens nor says it failed";
}

TEST_F(AdNetworkTest, TheNetworkSaysOnceThatAdsAreSimulatedWhenTheSdkIsFirstUsed) {
    start();
    world->step(3);
    EXPECT_EQ(world->logLinesContaining("Ads are simulated"), 0u) << "a run that uses no ad stays quiet";
    // Empty callbacks are accepted here and in the load after it. The two calls are separate uses
    // of the SDK, and one log line has to cover both.
    MobileAds::initialize({});
    InterstitialAd::load("u", {}, {});
    world->stepSeconds(1.0f);
    EXPECT_EQ(world->logLinesContaining("Ads are simulated"), 1u);
}

TEST_F(AdNetworkTest, TheTraceRecordsTheGamesCallsAndTheEventsDelivered) {
    writeSettings(kUnits);
    start();
    auto ad = loaded<InterstitialAd>("rich");
    ASSERT_TRUE(ad);
    ad->show();
    world->step();
    const auto calls = world->trace("ad_call");
    // One load and one show, recorded in the order the game made them.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["operation"], "load");
    EXPECT_EQ(calls[0]["adKind"], "interstitial");
    EXPECT_EQ(calls[0]["unit"], "rich");
    EXPECT_EQ(calls[1]["operation"], "show");
    std::vector<std::string> events;
    for (const auto& e : world->trace("ad_event")) events.push_back(e["event"]);
    // The app's pause is missing from this list although it happens in the same frame, because the
    // trace holds the ad's own events.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "impression", "paid"}));
    const auto paid = world->trace("ad_event")[3];
    // The value is recorded in micros exactly as "rich" configures it, with no conversion to whole
    // euros.
    EXPECT_EQ(paid["value"], 25000);
    EXPECT_EQ(paid["currency"], "EUR");
    EXPECT_EQ(paid["unit"], "rich");
}

} // namespace
