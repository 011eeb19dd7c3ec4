// Banners of the simulated network: loading presents them, hide and show after, load failures
// with their code, message and domain, taps that open and close the advertiser's page, and
// where each sits on the screen.
#include "AdNetworkFixture.h"

#include "packages/ads/BannerView.h"

using namespace packages::ads;
using ads_testing::AdNetworkTest;

namespace {

// The tests drive banners through loading, showing, tapping and destruction against a simulated
// network whose delays pass in world time. Handlers attached by listen write each event into heard
// as text, so one comparison checks both the payloads and their order. With these settings a load
// takes 0.2 s and a page stays up for 1 s, hence the steps of 0.25 s and 1 s. The placement tests
// at the end need neither network nor world.
constexpr const char* kUnits = R"({
  "defaults": {"latencySeconds": 0.2, "pageSeconds": 1, "paidMicros": 700, "currency": "USD"},
  "units": {"dead": {"fill": false, "errorCode": 3, "errorMessage": "No fill"}}})";

class BannerViewTest : public AdNetworkTest {
protected:
    // The settings are written before start(), so that the network comes up with them.
    BannerViewTest() {
        writeSettings(kUnits);
        start();
    }
    // The handlers keep a pointer to the fixture, and events raised before this call are not
    // recorded, so the tests call it ahead of loadAd. A failure of the unit "dead" is recorded as
    // "failed 3 No fill packages.ads".
    void listen(BannerView& banner) {
        banner.onBannerAdLoaded.add([this] { heard.push_back("loaded"); });
        banner.onBannerAdLoadFailed.add([this](AdError e) {
            heard.push_back("failed " + std::to_string(e.code) + " " + e.message + " " + e.domain);
        });
        banner.onAdFullScreenContentOpened.add([this] { heard.push_back("opened"); });
        banner.onAdFullScreenContentClosed.add([this] { heard.push_back("closed"); });
        banner.onAdPaid.add([this](AdValue v) { heard.push_back("paid " + std::to_string(v.value)); });
    }
};

// The hide() during loading takes effect at once but does not outlast the load. Only a hide()
// after the load sticks, until show() undoes it.
TEST_F(BannerViewTest, ALoadedBannerIsPresentedEvenIfHiddenWhileLoadingAndHidesAfter) {
    BannerView banner("top", AdSize::anchoredAdaptiveBannerFullWidth(), AdPosition::Top);
    listen(banner);
    banner.loadAd({});
    banner.hide();
    EXPECT_FALSE(banner.visible());
    world->stepSeconds(0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "paid 700"}));
    EXPECT_TRUE(banner.visible()) << "a freshly loaded banner is presented";
    banner.hide();
    EXPECT_FALSE(banner.visible());
    banner.show();
    EXPECT_TRUE(banner.visible());
}

TEST_F(BannerViewTest, ABannerHiddenByItsLoadedHandlerIsNotPaidFor) {
    BannerView banner("top", AdSize::anchoredAdaptiveBannerFullWidth(), AdPosition::Top);
    listen(banner);
    // Added after the handler from listen, so "loaded" is recorded first and the banner is hidden
    // second. The missing "paid" shows that payment depends on the banner still being visible once
    // the loaded handlers have run.
    banner.onBannerAdLoaded.add([&] { banner.hide(); });
    banner.loadAd({});
    world->stepSeconds(0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
    EXPECT_FALSE(banner.visible());
}

TEST_F(BannerViewTest, AFailedLoadRaisesItsCodeMessageAndDomainAndLeavesTheBannerOff) {
    BannerView banner("dead", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    listen(banner);
    banner.loadAd({});
    // Asking for the banner while it loads must not bring it up once the load has failed.
    banner.show();
    world->stepSeconds(0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"failed 3 No fill packages.ads"}));
    EXPECT_FALSE(banner.visible());
}

TEST_F(BannerViewTest, ATapOpensTheAdvertisersPageWhichClosesAfterItsTime) {
    BannerView banner("top", AdSize::anchoredAdaptiveBannerFullWidth(), AdPosition::Top);
    listen(banner);
    banner.loadAd({});
    world->stepSeconds(0.25f);
    // Drops "loaded" and "paid 700", so the comparisons below see page events alone.
    heard.clear();
    // The tap is accepted here, but "opened" is raised only in the next step.
    ASSERT_TRUE(network().tapBanner(banner));
    EXPECT_TRUE(heard.empty());
    world->step();
    EXPECT_EQ(heard, (std::vector<std::string>{"opened"}));
    EXPECT_NE(network().bannerPageOf(), nullptr);
    EXPECT_FALSE(network().tapBanner(banner)) << "the page is up";
    world->stepSeconds(1.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_EQ(network().bannerPageOf(), nullptr);

    // The page has closed by now, so hiding is the only reason left for the tap to be refused.
    banner.hide();
    EXPECT_FALSE(network().tapBanner(banner)) << "a hidden banner cannot be tapped";
}

TEST_F(BannerViewTest, ADestroyedBannerRaisesNothingMoreAndLeavesTheNetwork) {
    auto banner = std::make_unique<BannerView>("top", AdSize::mediumRectangle(), AdPosition::Center);
    listen(*banner);
    banner->loadAd({});
    EXPECT_EQ(network().banners().size(), 1u);
    // The object itself lives on after destroy(); what ends is its place in the network and the
    // load in flight, which would have finished within the next 0.25 s.
    banner->destroy();
    EXPECT_TRUE(network().banners().empty());
    world->stepSeconds(0.25f);
    EXPECT_TRUE(heard.empty());

    // A view freed while its load is in flight is never touched again.
    auto freed = std::make_unique<BannerView>("top", AdSize::mediumRectangle(), AdPosition::Center);
    // No handlers are attached this time: the step past the 0.2 s latency has to get by without
    // the view, and the list must end up empty.
    freed->loadAd({});
    freed.reset();
    world->stepSeconds(0.25f);
    EXPECT_TRUE(network().banners().empty());
}

struct FrameCase {
    const char* name;
    AdSize size;
    std::optional<AdPosition> position; // none: at x, y
    // When this is set, topLeft is ignored.
    glm::ivec2 topLeft;
    // The y axis is flipped against topLeft: a 250 high banner placed 100 from the top has its
    // lower edge at 720 - 100 - 250 = 370.
    engine::ui::Rect frame; // on 1280 x 720, origin bottom left
};

class BannerFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BannerFrameTest, ABannerSitsAtItsAnchorOrAtItsXAndYFromTheTopLeft) {
    const FrameCase& c = GetParam();
    const BannerView banner = c.position ? BannerView("unit", c.size, *c.position)
                                         : BannerView("unit", c.size, c.topLeft.x, c.topLeft.y);
    EXPECT_EQ(banner.frameOn({1280, 720}), c.frame);
}

// Top gives y = 720 - 90 = 630, BottomRight x = 1280 - 300 = 980, and Center x = (1280 - 300) / 2
// = 490 with y = (720 - 250) / 2 = 235. The names become part of the test names, so they have to
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Placements, BannerFrameTest,
    ::testing::Values(
        FrameCase{"AdaptiveTop", AdSize::anchoredAdaptiveBannerFullWidth(), AdPosition::Top, {}, {0, 630, 1280, 90}},
        FrameCase{"RectangleBottomLeft", AdSize::mediumRectangle(), AdPosition::BottomLeft, {}, {0, 0, 300, 250}},
        FrameCase{"RectangleBottomRight", AdSize::mediumRectangle(), AdPosition::BottomRight, {}, {980, 0, 300, 250}},
        FrameCase{"RectangleCenter", AdSize::mediumRectangle(), AdPosition::Center, {}, {490, 235, 300, 250}},
        FrameCase{"RectangleAtXY", AdSize::mediumRectangle(), std::nullopt, {20, 100}, {20, 370, 300, 250}}),
    [](const auto& param) { return std::string(param.param.name); });

// The expected heights agree with an eighth of the screen height held within 50 to 90: 240 / 8 =
// 30 is raised to 50, 600 / 8 = 75 stands, and 1080 / 8 = 135 is cut to 90.
TEST(AdSizeTest, TheAdaptiveHeightFollowsTheScreenWithinItsBounds) {
    const AdSize adaptive = AdSize::anchoredAdaptiveBannerFullWidth();
    EXPECT_EQ(adaptive.on({320, 240}), glm::ivec2(320, 50));
    EXPECT_EQ(adaptive.on({1280, 600}), glm::ivec2(1280, 75));
    EXPECT_EQ(adaptive.on({1920, 1080}), glm::ivec2(1920, 90));
}

} // namespace
