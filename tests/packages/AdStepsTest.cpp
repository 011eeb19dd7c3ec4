// The scenario verb "ads": steps that change fill, finish loads, close and tap ads, and fail
// with a reason when there is nothing to act on; malformed steps stop the scenario before it runs.
#include "AdNetworkFixture.h"

#include "engine/testing/ScenarioRunner.h"
#include "packages/Packages.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/InterstitialAd.h"

using namespace packages::ads;
using ads_testing::AdNetworkTest;
using Json = nlohmann::json;

namespace {

// What a scenario came to: whether its steps were accepted, whether it ran through without a
// failure, and the failure's text, which stays empty when there was none.
struct Outcome {
    bool loaded = false;
    bool passed = false;
    std::string message;
};

class AdStepsTest : public AdNetworkTest {
protected:
    // Loads take 30 s and ads stay open for 60 s, far beyond the short waits in the scenarios.
    // Whatever finishes or closes in these tests was therefore made to by a step or a direct call.
    AdStepsTest() {
        writeSettings(R"({"defaults": {"latencySeconds": 30, "openSeconds": 60}})");
        start();
    }

    Outcome run(const char* steps) {
        engine::ScenarioRunner runner(world->engine());
        // The "ads" verb is registered before load(), because load() already checks the steps and
        // can turn them down.
        packages::addPackageSteps(runner, world->engine());
        Outcome outcome;
        outcome.loaded = runner.load(Json{{"steps", Json::parse(steps)}});
        // The runner advances first and the world then steps one frame, but not after the runner
        // is done, so nothing moves on past the last step. The limit of 600 frames makes a
        // scenario that never ends fail instead of hang.
        for (int frame = 0; frame < 600 && !runner.done(); ++frame) {
            runner.advance();
            if (!runner.done()) world->step();
        }
        // Holds for refused scenarios too: a failed load() must leave the runner done, with its
        // reason in failure().
        EXPECT_TRUE(runner.done());
        outcome.passed = runner.passed();
        if (runner.failure()) outcome.message = runner.failure()->message;
        return outcome;
    }
};

TEST_F(AdStepsTest, FillAndCompleteLoadsAnswerLoadsInFlightAtTheNextFrame) {
    std::vector<std::string> answers;
    // The unit is copied into the callback, because the callback runs frames later, when the
    // string made for this call is gone.
    const auto load = [&](const std::string& unit) {
        InterstitialAd::load(unit, {}, [&answers, unit](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
            answers.push_back(unit + (ad ? " filled" : " failed"));
        });
    };
    load("hitch-interstitial-hf");
    load("hitch-interstitial-mf");
    // The fill is switched off after both loads have started and still decides the first one's
    // answer, so fill is looked up when a load is answered and not when it is asked for.
    const Outcome outcome = run(R"([
        {"ads": {"fill": {"hitch-interstitial-hf": false}}},
        {"ads": "completeLoads"},
        {"wait": 0.05}
    ])");
    EXPECT_TRUE(outcome.passed) << outcome.message;
    EXPECT_EQ(answers, (std::vector<std::string>{"hitch-interstitial-hf failed", "hitch-interstitial-mf filled"}));
}

TEST_F(AdStepsTest, CloseAdClosesTheOpenAdAndFailsWhenNoneIsOpen) {
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::load("u", {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = std::move(a); });
    // Skips the 30 s latency. The answer still comes at the next frame, hence the step.
    network().completeLoads();
    world->step();
    ASSERT_TRUE(ad);
    // This ad was loaded by hand and not through loaded(), so its events have to be hooked up to
    // heard here.
    listen(*ad);
    ad->show();
    // The first wait gives the shown ad its frame to open, and the second lets the close take
    // effect. The last closeAd then finds no open ad, which is why the whole scenario is expected
    // to fail.
    const Outcome outcome = run(R"([{"wait": 0.05}, {"ads": "closeAd"}, {"wait": 0.05}, {"ads": "closeAd"}])");
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "impression", "paid 1500 USD", "pause", "resume", "closed"}));
    EXPECT_FALSE(outcome.passed);
    EXPECT_NE(outcome.message.find("no full-screen ad is open"), std::string::npos) << outcome.message;
}

TEST_F(AdStepsTest, TapBannerTapsTheVisibleBannerAtTheAnchorOrOfTheUnit) {
    BannerView top("hitch-banner", AdSize::anchoredAdaptiveBannerFullWidth(), AdPosition::Top);
    BannerView rect("hitch-rect", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    int topOpened = 0;
    int rectOpened = 0;
    top.onAdFullScreenContentOpened.add([&] { ++topOpened; });
    rect.onAdFullScreenContentOpened.add([&] { ++rectOpened; });
    top.loadAd({});
    rect.loadAd({});
    network().completeLoads();
    world->step();
    // The rectangle is loaded but hidden, so the tap at "bottomLeft" finds no visible banner and
    // must fail instead of opening its page.
    rect.hide();

    // The same banner is tapped once by its anchor and once by its unit, which makes two openings.
    // Each page is closed before the next tap, and the waits give every action a frame to take
    // effect.
    const Outcome outcome = run(R"([
        {"ads": {"tapBanner": "top"}}, {"wait": 0.05}, {"ads": "closePage"}, {"wait": 0.05},
        {"ads": {"tapBanner": "hitch-banner"}}, {"wait": 0.05}, {"ads": "closePage"}, {"wait": 0.05},
        {"ads": {"tapBanner": "bottomLeft"}}
    ])");
    EXPECT_EQ(topOpened, 2);
    EXPECT_EQ(rectOpened, 0);
    EXPECT_FALSE(outcome.passed);
    EXPECT_NE(outcome.message.find("no banner is visible at 'bottomLeft'"), std::string::npos) << outcome.message;
}

// A malformed step as JSON text, and a part of the message that must explain why it was refused.
struct BadStep {
    const char* step;
    const char* why;
};

class AdStepsCheckTest : public AdStepsTest, public ::testing::WithParamInterface<BadStep> {};

TEST_P(AdStepsCheckTest, AMalformedStepStopsTheScenarioBeforeItRuns) {
    // The bad step comes second, after a sound wait. If steps were checked as they are reached,
    // that wait would already have run and left an entry in the trace.
    const Outcome outcome = run((std::string("[{\"wait\": 0.01}, ") + GetParam().step + "]").c_str());
    EXPECT_FALSE(outcome.loaded);
    EXPECT_NE(outcome.message.find(GetParam().why), std::string::npos) << outcome.message;
    EXPECT_TRUE(world->trace("scenario_step").empty()) << "no step ran";
}

// The rows go wrong at different depths: an unknown action name, a wrong value for one unit, a
// wrong type for a setting, an unknown setting, and a step that is neither a name nor an object.
INSTANTIATE_TEST_SUITE_P(Steps, AdStepsCheckTest,
                         ::testing::Values(BadStep{R"({"ads": "closeAll"})", "unknown ads action"},
                                           BadStep{R"({"ads": {"fill": {"u": "no"}}})", "takes true or false"},
                                           BadStep{R"({"ads": {"fill": []}})", "'fill' takes an object"},
                                           BadStep{R"({"ads": {"tapBanner": 3}})", "'tapBanner' takes an anchor"},
                                           BadStep{R"({"ads": {"latency": 3}})", "unknown ads setting 'latency'"},
                                           BadStep{R"({"ads": 3})", "takes an action name"}));

TEST(AdStepsWithoutNetworkTest, AStepFailsWhenTheEngineHasNoAdNetwork) {
    engine::TestWorld world;
    engine::ScenarioRunner runner(world.engine());
    packages::addPackageSteps(runner, world.engine());
    // The step itself is well formed, so loading succeeds. The absent network is noticed when the
    // step runs, in the single advance() below.
    ASSERT_TRUE(runner.load(Json{{"steps", Json::parse(R"([{"ads": "completeLoads"}])")}}));
    runner.advance();
    ASSERT_TRUE(runner.done());
    EXPECT_NE(runner.failure()->message.find("no ad network"), std::string::npos);
}

} // namespace
