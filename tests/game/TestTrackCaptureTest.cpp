// The test track as a player first sees it: the van on the road, in its colours.
#include "GameWorld.h"

#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"

using namespace game;

namespace {

bool vanRed(glm::u8vec4 p) { return p.r > 140 && p.g < 70 && p.b < 70; }
// Lit asphalt, or asphalt in a shadow (darker, and a little blue from the sky's light).
bool roadGrey(glm::u8vec4 p) { return p.r > 25 && p.r < 110 && std::abs(p.r - p.g) < 15 && std::abs(p.b - p.g) < 20; }
bool grassGreen(glm::u8vec4 p) { return p.g > p.r + 20 && p.g > p.b + 20; }

TEST(TestTrackCaptureTest, TheVanStandsOnTheRoadInItsColour) {
    engine::TestWorld::Options options;
    options.contentDir = HITCH_CONTENT_DIR;
    options.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
    engine::TestWorld world(options);
    ASSERT_EQ(world.openOffscreenWindow({640, 360}), "");
    world.loadScene("TestTrack");
    world.stepSeconds(1.0f); // the van settles on its springs
    const engine::ScreenCapture shot = world.engine().get<engine::RenderSystem>()->captureFrame();
    ASSERT_EQ(shot.size, glm::ivec2(640, 360));

    int red = 0, grey = 0, green = 0;
    int redLeft = 640, redRight = 0, redTop = 360, redBottom = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const glm::u8vec4 p = shot.pixel(x, y);
            if (vanRed(p)) {
                ++red;
                redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
                redTop = std::min(redTop, y), redBottom = std::max(redBottom, y);
            }
            grey += roadGrey(p);
            green += grassGreen(p);
        }
    EXPECT_GT(red, 2000) << "the van's body is in view";
    EXPECT_GT(grey, 30000) << "the road fills the lower middle";
    EXPECT_GT(green, 20000) << "grass on either side";
    // The van sits in the middle of the view, above the bottom edge, on the road.
    EXPECT_GT(redLeft, 160);
    EXPECT_LT(redRight, 480);
    EXPECT_LT(redBottom, 330);
    // Below the body: its dark bumper and wheels, then the road.
    bool roadBelow = false;
    for (int y = redBottom + 1; y <= std::min(redBottom + 40, 359); ++y) roadBelow = roadBelow || roadGrey(shot.pixel((redLeft + redRight) / 2, y));
    EXPECT_TRUE(roadBelow) << "road under the van (in its shadow)";
}

} // namespace
