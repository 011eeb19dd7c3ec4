// The ads in a real window (SDL's offscreen driver): banners and a full-screen ad drawn where
// and as they should be, and taps on them that act on the ad and never reach the game's
// on-screen controls under them.
#include "AdNetworkFixture.h"

#include "engine/platform/WindowSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "packages/Packages.h"
#include "packages/ads/AdOverlay.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/InterstitialAd.h"
#include "packages/touchinput/TouchInput.h"

#include <SDL2/SDL.h>

using namespace packages::ads;
using packages::touchinput::TouchInput;

namespace {

// The pixel positions and click points below are worked out from this size, so they have to change
// along with it.
constexpr glm::ivec2 kScreen{1280, 720};

// The upper bound on blue keeps pure white out. Whatever passes cream also passes light, which has
// no upper bounds.
bool cream(glm::u8vec4 p) { return p.r > 230 && p.g > 230 && p.b > 200 && p.b < 240; }
bool gold(glm::u8vec4 p) { return p.r > 220 && p.g > 170 && p.g < 210 && p.b < 80; }
// A black pixel passes curtain as well, so black is the stricter test of the two.
bool curtain(glm::u8vec4 p) { return p.r < 30 && p.g < 30 && p.b < 40; }
bool light(glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; }
bool black(glm::u8vec4 p) { return p.r < 10 && p.g < 10 && p.b < 10; }

class AdOverlayTest : public ads_testing::AdNetworkTest {
protected:
    // The 30 s for open ads and pages outlast every test here, so an ad or page that closes was
    // closed by a click and not by its time.
    void SetUp() override {
        writeSettings(R"({"defaults": {"latencySeconds": 0.1, "openSeconds": 30, "pageSeconds": 30}})");
        world.emplace(engine::TestWorld::Options{content, 1.0f / 60.0f, 0.02f, 1, {}});
        ASSERT_EQ(world->openOffscreenWindow(kScreen), "");
        // The probe writes the app's pause and resume into heard next to the ads' events, which
        // the close test compares in order.
        world->engine().add<ads_testing::PauseProbe>(heard);
        packages::addPackageSystems(world->engine());
    }

    // Steps one frame first, so a change made just before, such as hide() or show(), is already in
    // the picture.
    engine::ScreenCapture shot(const std::string& name) {
        world->step();
        engine::ScreenCapture frame = world->engine().get<engine::RenderSystem>()->captureFrame();
        // Kept where a developer can open it to look.
        EXPECT_EQ(frame.writePng(std::filesystem::path(::testing::TempDir()) / ("hitch-ads-" + name + ".png")), "");
        return frame;
    }
    // x right, y down from the top left, as window events have them.
    void mouse(Uint32 type, glm::ivec2 at) {
        // Zeroed so that the fields not set here hold no stray values. The event goes straight to
        // the window system instead of through SDL's queue, so it takes effect in the order of the
        // test's calls.
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
        world->engine().get<engine::WindowSystem>()->handle(e);
    }
    // Press and release fall in separate frames, as with a real tap, and the last step lets the
    // release act before the caller checks anything.
    void click(glm::ivec2 at) {
        mouse(SDL_MOUSEBUTTONDOWN, at);
        world->step();
        mouse(SDL_MOUSEBUTTONUP, at);
        world->step();
    }
    // Returns an empty pointer when the load gave no ad, so callers assert on the result before
    // going on.
    std::shared_ptr<InterstitialAd> openInterstitial() {
        auto ad = loaded<InterstitialAd>("hitch-interstitial");
        if (ad) ad->show();
        world->step();
        return ad;
    }
};

TEST_F(AdOverlayTest, BannersSitAtTheirAnchorsAndAFullScreenAdCoversAllWithItsCloseButton) {
    BannerView top("hitch-banner", AdSize::anchoredAdaptiveBannerFullWidth(), AdPosition::Top);
    BannerView rect("hitch-rect-banner", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    top.loadAd({});
    rect.loadAd({});
    world->stepSeconds(0.2f);
    const engine::ScreenCapture banners = shot("banners");
    EXPECT_TRUE(cream(banners.pixel(1200, 60))) << "the adaptive banner spans the top, 90 px high";
    EXPECT_TRUE(black(banners.pixel(1200, 100))) << "and no lower";
    EXPECT_TRUE(gold(banners.pixel(8, 8))) << "its Ad badge in the corner";
    // The rectangle covers x 0 to 300 and, measured up from the bottom, y 720 - 250 = 470 to 720.
    // The point (290, 480) lies just inside, and the next two points lie just past its right and
    // top edges.
    EXPECT_TRUE(cream(banners.pixel(290, 480))) << "the rectangle sits bottom-left, 300 x 250";
    EXPECT_TRUE(black(banners.pixel(310, 480)));
    EXPECT_TRUE(black(banners.pixel(290, 460)));
    EXPECT_TRUE(black(banners.pixel(640, 360)));

    rect.hide();
    const auto ad = openInterstitial();
    ASSERT_TRUE(ad);
    const engine::ScreenCapture open = shot("interstitial");
    EXPECT_TRUE(curtain(open.pixel(1200, 60))) << "the ad covers the banner";
    EXPECT_TRUE(curtain(open.pixel(290, 480)));
    // The close button: a light square 56 px a side, 16 px in from the top-right corner.
    EXPECT_TRUE(light(open.pixel(1212, 20)));
    EXPECT_TRUE(light(open.pixel(1260, 68)));
    EXPECT_TRUE(curtain(open.pixel(1200, 20)));
    int lettering = 0; // the title and unit across the middle
    for (int x = 300; x < 980; ++x)
        for (int y = 300; y < 420; y += 4) lettering += light(open.pixel(x, y));
    // The loops sample 680 columns in 30 rows, 20400 points in all. A low threshold of 200 proves
    // that text is drawn without fixing the font or the exact wording.
    EXPECT_GT(lettering, 200);
}

TEST_F(AdOverlayTest, TheCloseButtonClosesTheAdAndAClickElsewhereCountsAsTheAdsClick) {
    const auto ad = openInterstitial();
    ASSERT_TRUE(ad);
    heard.clear();
    click({640, 360});
    EXPECT_EQ(heard, (std::vector<std::string>{"clicked"}));
    // The centre of the close button: 1208 + 28 across and 16 + 28 down. That this click can still
    // close the ad shows that the earlier one in the middle left it open.
    click({1236, 44});
    EXPECT_EQ(heard, (std::vector<std::string>{"clicked", "resume", "closed"}));
    EXPECT_EQ(network().openAd(), nullptr);
}

TEST_F(AdOverlayTest, ATapOnABannerOpensItsPageAndNeverReachesTheControlsUnderIt) {
    BannerView rect("hitch-rect-banner", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    int opened = 0;
    int closed = 0;
    rect.onAdFullScreenContentOpened.add([&] { ++opened; });
    rect.onAdFullScreenContentClosed.add([&] { ++closed; });
    rect.loadAd({});
    world->stepSeconds(0.2f);
    // The standard layout's Left button sits in the bottom-left corner, under the rectangle.
    const glm::ivec2 onLeftButton{100, 720 - 100};
    mouse(SDL_MOUSEBUTTONDOWN, onLeftButton);
    world->step();
    // Checked while the button is still down, since after the release the count would be zero
    // whoever had received the tap.
    EXPECT_EQ(TouchInput::touchCount(), 0) << "the tap went to the banner only";
    mouse(SDL_MOUSEBUTTONUP, onLeftButton);
    world->step();
    EXPECT_EQ(opened, 1);
    ASSERT_NE(network().bannerPageOf(), nullptr);
    const engine::ScreenCapture page = shot("page");
    // The page is light where a full-screen ad would show its dark curtain.
    EXPECT_TRUE(light(page.pixel(640, 100)));

    click({1236, 44});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(network().bannerPageOf(), nullptr);

    rect.hide();
    // The same press at the same point, now with nothing over it. It proves that the control
    // really lies there, so the zero count above was the banner's doing.
    mouse(SDL_MOUSEBUTTONDOWN, onLeftButton);
    world->step();
    EXPECT_EQ(TouchInput::touchCount(), 1) << "with the banner hidden the controls get the tap";
    EXPECT_EQ(opened, 1);
    // Lets go of the button so the press is not left held when the test ends.
    mouse(SDL_MOUSEBUTTONUP, onLeftButton);
}

} // namespace
