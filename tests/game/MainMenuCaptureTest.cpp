// The main menu and its level list as a player sees and taps them, on a large and a small phone screen.
#include "MenuScene.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiLayout.h"

#include <glm/vec2.hpp>

using namespace game;

namespace {

// Opens the real menu in an offscreen window and judges it by element rectangles, sampled pixels
// and active panels. One test seeds the store and reads colours from captured frames; the other
// sends pointer presses to element centres and follows the panels down to the loading screen. Both
// open the window before the menu, so that the menu starts on a screen of the size under test, and
// both run on the sizes listed at the bottom.
bool gold(glm::u8vec4 p) { return p.r > 200 && p.g > 160 && p.b < 110; }
bool dark(glm::u8vec4 p) { return p.r < 80 && p.g < 80 && p.b < 90; }
bool light(glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; }

class MainMenuCaptureTest : public game::testing::MenuSceneTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // Steps first, so the picture shows what the clicks before it changed. A frame already taken
    // stays as it was, so each move through the menu needs a new one.
    engine::ScreenCapture shot() {
        world.step();
        return world.engine().get<engine::RenderSystem>()->captureFrame();
    }
    // A pixel inside the element, inset from its lower-left corner (screen rectangles are y up).
    static glm::u8vec4 inside(const engine::ScreenCapture& frame, const engine::SceneObject& element, glm::vec2 inset) {
        const engine::ui::Rect r = engine::ui::UiLayout::screenRect(element);
        // Frame rows count down from the top, so y is flipped: on a screen 720 high, an element at
        // y 100 with an inset of 8 is read in row 720 - 1 - 108 = 611. A negative inset reads just
        // outside the element.
        return frame.pixel(static_cast<int>(r.x + inset.x), frame.size.y - 1 - static_cast<int>(r.y + inset.y));
    }
    static bool onScreen(const engine::ui::Rect& r, glm::ivec2 size) {
        // Touching an edge still counts as inside, so xMax may equal the width.
        return r.x >= 0 && r.y >= 0 && r.xMax() <= static_cast<float>(size.x) && r.yMax() <= static_cast<float>(size.y);
    }
};

TEST_P(MainMenuCaptureTest, TheMenuAndTheLevelListFitTheScreenInTheirColours) {
    const glm::ivec2 size = GetParam();
    ASSERT_EQ(world.openOffscreenWindow(size), "");
    // The unlock key counts levels from 0, so this opens level 2, while the last selected level
    // counts from 1. Both are stored before the menu loads, to be there whenever it reads them.
    world.store().setInt("M0levelUnlocked1", 1);
    world.store().setInt("M0lastSelectedLevel", 1);
    openMenu();

    engine::ScreenCapture frame = shot();
    for (const char* path : {"Canvas/Menu/Play", "Canvas/Menu/Garage", "Canvas/Menu/Store", "Canvas/Menu/Settings",
                             "Canvas/Menu/Exit", "Canvas/CoinBalance"})
        EXPECT_TRUE(onScreen(engine::ui::UiLayout::screenRect(object(path)), size)) << path;
    EXPECT_TRUE(gold(inside(frame, object("Canvas/Menu/Play"), {8, 8}))) << "the Play button is gold";

    click("Canvas/Menu/Play");
    click("Canvas/ModePanel/Career");
    frame = shot();
    const engine::ui::Rect header = engine::ui::UiLayout::screenRect(object("Canvas/LevelPanel/Header"));
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const engine::SceneObject& level = *levels().button[i];
        const engine::ui::Rect r = engine::ui::UiLayout::screenRect(level);
        EXPECT_TRUE(onScreen(r, size));
        EXPECT_LT(r.yMax(), header.y) << "below the header";
        // A fifth of the way in scales with the button, so both screens sample the same spot of
        // the face: 20 pixels in on a button 100 wide.
        const glm::u8vec4 face = inside(frame, level, {r.width * 0.2f, r.height * 0.2f});
        EXPECT_TRUE(i < 2 ? gold(face) : dark(face)) << "open levels gold, locked ones under their lock";
    }
    // The highlight frames level 2, the level after the one started last.
    EXPECT_TRUE(light(inside(frame, *levels().button[1], {-2, -2})));
    // Level 1 is open too, so this shows that the light frame marks the highlight and not just any
    // open level.
    EXPECT_FALSE(light(inside(frame, *levels().button[0], {-2, -2})));
}

// A tap in the middle of each element on the way, as a finger or the mouse gives it: nothing
// drawn over a button takes the press.
TEST_P(MainMenuCaptureTest, TapsInTheWindowLeadIntoALevel) {
    ASSERT_EQ(world.openOffscreenWindow(GetParam()), "");
    openMenu();
    const auto tap = [&](std::string_view path) {
        // The rectangle is looked up at each tap, because the element must be on the active panel
        // by then; object() throws if it is not found.
        const glm::vec2 at = engine::ui::UiLayout::screenRect(object(path)).center();
        engine::ui::UiInput::pointerDown(at.x, at.y);
        engine::ui::UiInput::pointerUp(at.x, at.y);
        world.step();
    };
    tap("Canvas/Menu/Settings");
    // Stops at the first wrong panel, since the next tap needs an element of this one.
    ASSERT_TRUE(active("Canvas/Settings"));
    tap("Canvas/Settings/Box/Save");
    ASSERT_TRUE(active("Canvas/Menu"));
    tap("Canvas/Menu/Play");
    ASSERT_TRUE(active("Canvas/ModePanel"));
    tap("Canvas/ModePanel/Career");
    ASSERT_TRUE(active("Canvas/LevelPanel"));
    tap("Canvas/LevelPanel/Grid/1");
    EXPECT_TRUE(active("Canvas/LoadingScreen/Container"));
    EXPECT_EQ(ApplicationController::SelectedLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, MainMenuCaptureTest, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(800, 480)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& screen) {
                             // Gives test names such as 1280x720, so a failure tells which screen
                             // it was on.
                             return std::to_string(screen.param.x) + "x" + std::to_string(screen.param.y);
                         });

} // namespace
