// The in-play screen on the screens players have: every panel, caption and button of the HUD
// and the end-of-level panels lies on the screen, clear of the on-screen driving buttons, and
// the HUD's parts do not cover each other.
#include "GamePlaySession.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "packages/touchinput/OnScreenControls.h"

#include <string>
#include <vector>

using namespace game;

namespace {

struct Placed {
    std::string path;
    engine::ui::Rect rect;
};

bool overlap(const engine::ui::Rect& a, glm::vec2 min, glm::vec2 max) {
    return a.x < max.x && min.x < a.xMax() && a.y < max.y && min.y < a.yMax();
}

class GamePlayLayoutTest : public game::testing::GamePlaySessionTest {
protected:
    ~GamePlayLayoutTest() override { engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

    // Every element under root with a rectangle of its own and something drawn in it; a
    // panel's dimming, which covers the whole screen on purpose, is left out.
    static void collect(const engine::SceneObject& object, glm::vec2 screen, std::vector<Placed>& out) {
        if (object.getComponent<engine::ui::RectTransform>() && object.getComponent<engine::ui::Image>()) {
            const engine::ui::Rect r = engine::ui::UiLayout::screenRect(object);
            if (r.width < screen.x || r.height < screen.y) out.push_back({object.path(), r});
        }
        for (std::size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i), screen, out);
    }
};

TEST_F(GamePlayLayoutTest, TheHudAndPanelsFitTheScreenClearOfTheDrivingButtonsAndOfEachOther) {
    play(0, 1);
    // The two landscape screens the game is laid out for, and a tall phone's.
    const glm::ivec2 screens[] = {{1280, 720}, {800, 480}, {2400, 1080}};
    for (const glm::ivec2 size : screens) {
        engine::Screen::setSize(size.x, size.y);
        const glm::vec2 screen(size);
        const auto controls = packages::touchinput::OnScreenControls::standardLayout(screen);
        std::vector<Placed> placed;
        for (const char* root : {"Canvas/Hud", "Canvas/WinnerStatus", "Canvas/WinPanel", "Canvas/GameOverPanel", "Canvas/PausePanel"})
            collect(object(root), screen, placed);
        ASSERT_GT(placed.size(), 15u);
        const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y) + ": ";
        for (const Placed& p : placed) {
            EXPECT_TRUE(p.rect.x >= -0.5f && p.rect.y >= -0.5f && p.rect.xMax() <= screen.x + 0.5f &&
                        p.rect.yMax() <= screen.y + 0.5f)
                << at << p.path << " leaves the screen";
            for (const auto& button : controls.buttons())
                EXPECT_FALSE(overlap(p.rect, button.area.min, button.area.max)) << at << p.path << " covers a driving button";
        }
        // The HUD's own panels and buttons sit side by side (a button's label box is its own).
        std::vector<Placed> hud;
        for (const Placed& p : placed)
            if (p.path.rfind("Canvas/Hud/", 0) == 0 && std::count(p.path.begin(), p.path.end(), '/') == 2) hud.push_back(p);
        ASSERT_GE(hud.size(), 6u);
        for (std::size_t i = 0; i < hud.size(); ++i)
            for (std::size_t j = i + 1; j < hud.size(); ++j)
                EXPECT_FALSE(overlap(hud[i].rect, hud[j].rect.min(), {hud[j].rect.xMax(), hud[j].rect.yMax()}))
                    << at << hud[i].path << " and " << hud[j].path;
    }
}

} // namespace
