// The first career level as a player first sees it in the window: the tractor in its paint,
// the trailer with its cargo waiting, and the HUD over them.
#include "GamePlaySession.h"

#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <cstdlib>

using namespace game;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The tractor's first paint, lit or in shade.
bool tractorBlue(glm::u8vec4 p) { return p.b > 100 && p.r < 90 && p.g < 130 && p.b > p.g + 45; }
// The cargo boxes' wood.
bool cargoBrown(glm::u8vec4 p) { return p.r > 90 && p.r > p.g + 20 && p.g > p.b + 20; }
// The HUD's panels: dark navy (bluer than red over the fields and dirt behind them too), and the
// level caption's yellow.
bool hudNavy(glm::u8vec4 p) { return p.r < 70 && p.g < 80 && p.b > p.r + 5 && p.b < 120; }
bool captionYellow(glm::u8vec4 p) { return p.r > 200 && p.g > 150 && p.b < 110; }

struct Region {
    int left, top, right, bottom;
};

int count(const engine::ScreenCapture& shot, Region r, bool (*is)(glm::u8vec4)) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += is(shot.pixel(x, y));
    return n;
}

class GamePlayCaptureTest : public game::testing::GamePlaySessionTest {};

TEST_F(GamePlayCaptureTest, TheFirstCareerLevelShowsTheTractorItsWaitingTrailerAndTheHud) {
    ASSERT_EQ(world.openOffscreenWindow({kWidth, kHeight}), "");
    play(0, 1);
    world.stepSeconds(1.0f); // the tractor settles and the camera closes in behind it
    const engine::ScreenCapture shot = world.engine().get<engine::RenderSystem>()->captureFrame();
    ASSERT_EQ(shot.size, glm::ivec2(kWidth, kHeight));

    // The canvas halves its 1280 x 720 layout: the level panel is the top left 150 x 50 under
    // the strip kept for the top banner.
    const Region levelPanel{10, 64, 160, 114};
    EXPECT_GT(count(shot, levelPanel, hudNavy), 3000) << "the level panel";
    EXPECT_GT(count(shot, levelPanel, captionYellow), 100) << "its caption";
    const Region coinsPanel{kWidth - 125, 64, kWidth - 10, 96};
    EXPECT_GT(count(shot, coinsPanel, hudNavy), 1500) << "the coin balance";

    // Below the HUD, the world: the tractor in the middle of the view, the cargo in sight.
    const Region world3d{0, 140, kWidth, kHeight};
    // The modelled cab, partly behind the waiting trailer's mission flag.
    EXPECT_GT(count(shot, Region{kWidth / 4, 140, 3 * kWidth / 4, kHeight}, tractorBlue), 1000) << "the tractor";
    EXPECT_GT(count(shot, world3d, cargoBrown), 300) << "the trailer's cargo";
}

} // namespace
