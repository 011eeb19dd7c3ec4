// The real main menu in a window with the simulated ad network on, as a player sees it: the top
// banner over the menu once it has loaded, and the interstitial that leaving the settings shows,
// covering everything with its close button.
#include "MenuScene.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "packages/Packages.h"

#include <filesystem>
#include <string>

namespace {

constexpr glm::ivec2 kScreen{1280, 720};

bool cream(glm::u8vec4 p) { return p.r > 230 && p.g > 230 && p.b > 200 && p.b < 240; }
bool curtain(glm::u8vec4 p) { return p.r < 30 && p.g < 30 && p.b < 40; }
bool light(glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; }

class MenuAdsCaptureTest : public game::testing::MenuSceneTest {
protected:
    void SetUp() override {
        ASSERT_EQ(world.openOffscreenWindow(kScreen), "");
        packages::addPackageSystems(world.engine());
        openMenu();
    }
    // The frame as drawn (x right, y down from the top left), kept where a developer can look at it.
    engine::ScreenCapture shot(const std::string& name) {
        world.step();
        engine::ScreenCapture frame = world.engine().get<engine::RenderSystem>()->captureFrame();
        EXPECT_EQ(frame.writePng(std::filesystem::path(::testing::TempDir()) / ("hitch-menu-ads-" + name + ".png")), "");
        return frame;
    }
};

TEST_F(MenuAdsCaptureTest, TheTopBannerSitsOverTheMenuAndLeavingTheSettingsCoversItWithAnInterstitial) {
    world.stepSeconds(1.5f); // the manager starts its loads 0.3 s in; the network answers after its latency
    const engine::ScreenCapture menu = shot("banner");
    EXPECT_TRUE(cream(menu.pixel(kScreen.x / 2 + 200, 60))) << "the banner spans the top";
    EXPECT_FALSE(cream(menu.pixel(kScreen.x / 2, kScreen.y / 2))) << "the menu shows below it";

    click("Canvas/Menu/Settings");
    click("Canvas/Settings/Box/Save");
    world.stepSeconds(0.2f);
    const engine::ScreenCapture ad = shot("interstitial");
    EXPECT_TRUE(curtain(ad.pixel(kScreen.x / 2 + 200, 60))) << "the ad covers the banner";
    EXPECT_TRUE(curtain(ad.pixel(200, kScreen.y - 100))) << "and the menu";
    EXPECT_TRUE(light(ad.pixel(kScreen.x - 40, 40))) << "its close button at the top right";
}

} // namespace
