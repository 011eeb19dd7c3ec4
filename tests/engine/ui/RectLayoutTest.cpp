// Rectangles of UI elements: anchors, pivots, positions and sizes against known pixel boxes,
// canvases scaling with the screen, and what an element without a RectTransform covers.
#include "UiTestKit.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

#include <cmath>

namespace {

using namespace uitest;
using engine::ui::Rect;
using engine::ui::RectTransform;

// Checks how rectangles come out of anchors, pivots and scales, first on a bare RectTransform and
// then through loaded scenes. The table test calls rectIn directly with a parent box and a scale.
// The canvas tests load JSON, set the global Screen size and read back scaleFactor or
// UiLayout::screenRect, so the size has to be set before the question is asked. Boxes are x, y,
// width, height with y growing upwards from the bottom left. The last test reads the loader's
// error text instead of a layout.
struct AnchorCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    float scale;
    Rect expected;
};

// Size is the anchor span times the parent's size plus sizeDelta times scale. The pivot point lies
// at the pivot's fraction of the anchor span, moved by anchoredPosition times scale, and the box
// is then hung on it. For "scaled canvas units" the width is 100 * 2 = 200 and x is 300 + 10 * 2 -
// 0.5 * 200 = 220. In "shrunk below nothing" 400 - 500 is held at 0 before the pivot is applied,
// so x stays at the middle, 300.
TEST(RectTransformTest, RectangleInsideItsParentForEachAnchorSetUp) {
    // The parent sits away from the origin, so a result that forgot to add its position would
    // show.
    const Rect parent{100.0f, 50.0f, 400.0f, 200.0f};
    const AnchorCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, 1.0f, {250, 130, 100, 40}},
        {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, 1.0f, {110, 70, 50, 30}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {60, 20}, 1.0f, {430, 225, 60, 20}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, 1.0f, {110, 55, 380, 190}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, 1.0f, {100, 220, 400, 30}},
        {"stretched, pivot bottom left, moved", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}, 1.0f, {105, 55, 400, 200}},
        {"anchors inside the parent", {0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1.0f, {200, 50, 200, 100}},
        {"shrunk below nothing", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-500, 0}, 1.0f, {300, 50, 0, 200}},
        {"scaled canvas units", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 40}, 2.0f, {220, 110, 200, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        EXPECT_EQ(rt.rectIn(parent, c.scale), c.expected);
    }
}

class CanvasScaleTest : public UiTest {};

TEST_F(CanvasScaleTest, ScaleFollowsTheScreenByWidthHeightOrABlend) {
    struct Case {
        int32_t width, height;
        float match;
        float scale;
    };
    const Case cases[] = {
        {1280, 720, 0.0f, 1.0f},  {2560, 1440, 0.0f, 2.0f},          {640, 720, 0.0f, 0.5f},
        {640, 720, 1.0f, 1.0f},   {640, 720, 0.5f, std::sqrt(0.5f)}, {1920, 720, 0.5f, std::sqrt(1.5f)},
        {1, 1, 0.0f, 1.0f / 1280.0f},
    };
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    auto& canvas = get<ui::Canvas>("Canvas");
    // One canvas serves all the cases, so the factor must follow the screen and the match value at
    // the moment it is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{} match {}", c.width, c.height, c.match));
        Screen::setSize(c.width, c.height);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
    }
}

TEST_F(CanvasScaleTest, ElementsFollowTheirParentsAndTheScreen) {
    load(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
         "children": [
            {"name": "Panel",
             "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                                 "anchoredPosition": [50, 25], "sizeDelta": [200, 100]}}],
             "children": [
                {"name": "Plain"},
                {"name": "Badge", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [50, 50]}}]}
             ]}
         ]},
        {"name": "Loose", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [10, 10]}}]}
    ]})");
    Screen::setSize(2560, 1440);
    EXPECT_EQ(ui::UiLayout::screenRect(at("Canvas")), (Rect{0, 0, 2560, 1440}));
    EXPECT_EQ(ui::UiLayout::screenRect(at("Canvas/Panel")), (Rect{100, 50, 400, 200}));
    EXPECT_EQ(ui::UiLayout::screenRect(at("Canvas/Panel/Plain")), (Rect{100, 50, 400, 200}))
        << "an element without a RectTransform covers its parent";
    // Badge gives only a size, so it is centred by default: Panel's centre (300, 150) less half of
    // 50 * 2 is (250, 100).
    EXPECT_EQ(ui::UiLayout::screenRect(at("Canvas/Panel/Badge")), (Rect{250, 100, 100, 100}));
    // Without a canvas the parent box is the screen itself: 2560 / 2 - 5 = 1275 and 1440 / 2 - 5 =
    // 715.
    EXPECT_EQ(ui::UiLayout::screenRect(at("Loose")), (Rect{1275, 715, 10, 10})) << "outside a canvas nothing scales";

    Screen::setSize(1280, 720);
    EXPECT_EQ(ui::UiLayout::screenRect(at("Canvas/Panel/Badge")), (Rect{125, 50, 50, 50}))
        << "nothing is cached: the next question sees the new screen";
}

TEST_F(CanvasScaleTest, BadCanvasSettingsAreLoadErrors) {
    // The fields text is pasted into a format string, which is why the literal braces of the JSON
    // are doubled. The scene is built directly so that the error can be compared as a string.
    const auto error = [&](const char* fields) {
        const auto data = Json::parse(fmt::format(R"({{"objects": [{{"name": "Canvas", "components": [
            {{"type": "Canvas", "fields": {}}}]}}]}})", fields));
        return world.engine().loader().buildScene(data, "Menu", "scenes/Menu.json").error;
    };
    // The first "Canvas" in the message is the object's name, the second the component's type.
    EXPECT_EQ(error(R"({"referenceResolution": [0, 720]})"),
              "scenes/Menu.json: Canvas: Canvas: referenceResolution must be above 0 on both axes, not [0, 720]");
    EXPECT_EQ(error(R"({"matchWidthOrHeight": 2})"), "scenes/Menu.json: Canvas: Canvas: matchWidthOrHeight 2 is outside 0-1");
}

} // namespace
