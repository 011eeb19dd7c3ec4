// The menu under the window's own mouse: a player's press and release on a button clicks it,
// and a pointer the UI takes never reaches the listeners beneath it (the showcase camera, the
// on-screen driving controls), while one on empty screen still does.
#include "MenuScene.h"

#include "engine/input/InputListener.h"
#include "engine/platform/WindowSystem.h"
#include "engine/ui/UiLayout.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

namespace {

constexpr glm::ivec2 kScreen{1280, 720};

struct PointerRecorder : engine::InputListener {
    std::vector<std::string> heard;
    void pointerDown(int32_t id, glm::vec2) override { heard.push_back("down " + std::to_string(id)); }
    void pointerUp(int32_t id) override { heard.push_back("up " + std::to_string(id)); }
};

class MenuPointerTest : public game::testing::MenuSceneTest {
protected:
    void SetUp() override {
        ASSERT_EQ(world.openOffscreenWindow(kScreen), "");
        openMenu();
    }
    engine::WindowSystem& window() { return *world.engine().get<engine::WindowSystem>(); }

    // A left-button press and release at a point in screen pixels (y up), then a frame.
    void mouseClickAt(glm::vec2 at) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = kScreen.y - static_cast<int>(at.y); // the platform counts y down from the top
            window().handle(e);
        }
        world.step();
    }
    glm::vec2 centreOf(std::string_view path) { return engine::ui::UiLayout::screenRect(object(path)).center(); }
};

TEST_F(MenuPointerTest, AMouseClickOnAButtonPressesItAndOnlyTheUiHearsIt) {
    PointerRecorder beneath;
    window().addListener(beneath);
    mouseClickAt(centreOf("Canvas/Menu/Play"));
    EXPECT_TRUE(active("Canvas/ModePanel")) << "Play opened the mode panel";
    EXPECT_TRUE(beneath.heard.empty()) << "the UI took the pointer";

    mouseClickAt(centreOf("Canvas/ModePanel/Career"));
    EXPECT_TRUE(active("Canvas/LevelPanel"));
    window().removeListener(beneath);
}

TEST_F(MenuPointerTest, APressWhereTheUiHasNothingToPressGoesOnToTheOtherListeners) {
    PointerRecorder beneath;
    window().addListener(beneath);
    mouseClickAt({kScreen.x * 0.75f, kScreen.y * 0.55f}); // the showcase, right of the vehicle's stage
    EXPECT_EQ(beneath.heard, (std::vector<std::string>{"down 0", "up 0"}));
    EXPECT_TRUE(active("Canvas/Menu")) << "nothing was pressed";
    window().removeListener(beneath);
}

} // namespace
