// The main menu as drawn in a window on the smallest and the largest landscape screens: its
// buttons lie inside the screen as rounded sprites (the corners show what is behind them, the
// faces their colour), no sprite is missing (magenta), and the stored vehicle stands on the
// showcase between the menu's columns.
#include "MenuScene.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"

#include <string>
#include <string_view>

namespace {

bool gold(glm::u8vec4 p) { return p.r > 200 && p.g > 160 && p.b < 110; }
bool magenta(glm::u8vec4 p) { return p.r > 240 && p.g < 20 && p.b > 240; }
bool tractorBlue(glm::u8vec4 p) { return p.b > 100 && p.r < 90 && p.g < 130 && p.b > p.g + 45; }

class MenuLookCaptureTest : public game::testing::MenuSceneTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // The pixel at (x, y) from the element's lower-left corner (screen rectangles are y up).
    static glm::u8vec4 at(const engine::ScreenCapture& frame, const engine::ui::Rect& r, float x, float y) {
        return frame.pixel(static_cast<int>(r.x + x), frame.size.y - 1 - static_cast<int>(r.y + y));
    }
    // Screen pixels a pixel of the element's sliced sprite takes.
    float spritePixel(std::string_view path) {
        const engine::SceneObject& element = object(path);
        return engine::ui::UiLayout::scaleFactor(element) / element.getComponent<engine::ui::Image>()->pixelsPerUnitMultiplier;
    }
    template <class Test>
    static int count(const engine::ScreenCapture& frame, glm::ivec2 from, glm::ivec2 to, Test test) {
        int n = 0;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x) n += test(frame.pixel(x, y));
        return n;
    }
};

TEST_P(MenuLookCaptureTest, ButtonsAreRoundedSpritesOnTheScreenOverTheShowcase) {
    const glm::ivec2 size = GetParam();
    ASSERT_EQ(world.openOffscreenWindow(size), "");
    openMenu();
    world.step(3);
    const engine::ScreenCapture frame = world.engine().get<engine::RenderSystem>()->captureFrame();

    for (const char* path : {"Canvas/Menu/Play", "Canvas/Menu/Garage", "Canvas/Menu/Store", "Canvas/Menu/Settings",
                             "Canvas/Menu/Exit", "Canvas/Menu/Share", "Canvas/Menu/Rate", "Canvas/Menu/MoreGames",
                             "Canvas/CoinBalance"}) {
        SCOPED_TRACE(path);
        const engine::ui::Rect r = engine::ui::UiLayout::screenRect(object(path));
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= static_cast<float>(size.x) && r.yMax() <= static_cast<float>(size.y));
        // A rounded corner leaves its very corner to what is behind, unlike the face beside it
        // (both a few of the sprite's pixels in from its top, as they come out on this screen).
        const float s = spritePixel(path);
        EXPECT_NE(at(frame, r, 2 * s, r.height - 4 * s), at(frame, r, r.width * 0.5f, r.height - 6 * s));
    }
    const engine::ui::Rect play = engine::ui::UiLayout::screenRect(object("Canvas/Menu/Play"));
    const float s = spritePixel("Canvas/Menu/Play");
    EXPECT_FALSE(gold(at(frame, play, 2 * s, play.height - 4 * s))) << "Play's top-left corner is rounded off";
    EXPECT_TRUE(gold(at(frame, play, 5 * s, play.height * 0.5f))) << "its straight edge is gold to the side";
    EXPECT_TRUE(gold(at(frame, play, play.width * 0.5f, play.height - 6 * s))) << "and to the top";

    EXPECT_EQ(count(frame, {0, 0}, size, magenta), 0) << "every sprite was read";
    EXPECT_GT(count(frame, {size.x * 3 / 10, size.y / 5}, {size.x * 7 / 10, size.y * 3 / 4}, tractorBlue), size.x * size.y / 100)
        << "the tractor stands on the stage between the menu's columns";
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLookCaptureTest, ::testing::Values(glm::ivec2(800, 480), glm::ivec2(1920, 1080)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& screen) {
                             return std::to_string(screen.param.x) + "x" + std::to_string(screen.param.y);
                         });

} // namespace
