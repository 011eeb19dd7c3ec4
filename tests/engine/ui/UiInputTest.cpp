// Pointer input: the top-most raycast target under the pointer gets the press, a release over
// the same element clicks it, and pressing selects; sliders follow a drag.
#include "UiTestKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/UiInput.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using namespace uitest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using engine::ui::SelectionState;
using engine::ui::UiInput;

// An element at (x, y) of w x h screen pixels on a 1280 x 720 canvas.
std::string placed(int x, int y, int w, int h) {
    // With anchors and pivot all at 0, anchoredPosition is the bottom left corner measured from
    // that of the parent. The doubled braces come out single, and the result goes into the larger
    // scenes as an argument, so it is not parsed as a format string again.
    return fmt::format(R"({{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                           "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}}}})",
                       x, y, w, h);
}

// A button of a canvas at a place, whose click writes "<name>: Note clicked".
std::string button(const char* name, const char* canvas, int x, int y, int w, int h, const char* extraComponents = "",
                   const char* children = "[]") {
    // The name serves three times: as object name, as log label and in the binding's path, which
    // therefore only fits a direct child of the canvas. extraComponents follows the last component
    // without a separator, so a non-empty one must begin with a comma.
    return fmt::format(R"({{"name": "{0}", "components": [{1}, {{"type": "Image"}},
        {{"type": "Recorder", "fields": {{"label": "{0}"}}}},
        {{"type": "Button", "fields": {{"onClick": [{{"target": "@{2}/{0}#Recorder", "operation": "Note", "argument": "clicked"}}]}}}}
        {3}], "children": {4}}})",
                       name, placed(x, y, w, h), canvas, extraComponents, children);
}

// The boxes overlap on purpose. Left spans 100..300 across and Over 250..450, both 100..200 up;
// Ghost lies exactly on Left, and Top overlaps Over's upper right corner. Back has no
// RectTransform and so fills the canvas, as Hidden would if it were active. Moving a box means
// checking the points used in the tests.
class UiInputTest : public UiTest {
protected:
    UiInputTest() {
        load(fmt::format(R"({{"objects": [
            {{"name": "EventSystem", "components": [{{"type": "EventSystem"}}]}},
            {{"name": "Canvas", "components": [{{"type": "Canvas"}}], "children": [
                {{"name": "Back", "components": [{{"type": "Image"}}]}},
                {0},
                {1},
                {{"name": "Ghost", "components": [{2}, {{"type": "Image", "fields": {{"raycastTarget": false}}}}]}},
                {{"name": "Hidden", "active": false, "components": [{3}, {{"type": "Image"}}, {{"type": "Button"}}]}},
                {{"name": "Music", "components": [{4}, {{"type": "Image"}}, {{"type": "Slider"}}]}}
            ]}},
            {{"name": "Overlay", "components": [{{"type": "Canvas"}}], "children": [{5}]}},
            {{"name": "Underlay", "components": [{{"type": "Canvas", "fields": {{"sortingOrder": -1}}}}], "children": [{6}]}}
        ]}})",
                         button("Left", "Canvas", 100, 100, 200, 100, R"(, {"type": "ClickSound", "fields": {"label": "Left"}})",
                                R"([{"name": "Label", "components": [{"type": "Text", "fields": {"text": "Play"}}]}])"),
                         button("Over", "Canvas", 250, 100, 200, 100), placed(100, 100, 200, 100),
                         placed(0, 0, 1280, 720), placed(100, 400, 200, 20), button("Top", "Overlay", 400, 150, 100, 100),
                         button("Bottom", "Underlay", 600, 100, 100, 100)));
    }
    // Press and release at one point with no move between them, the plain click.
    void tap(float x, float y) {
        UiInput::pointerDown(x, y);
        UiInput::pointerUp(x, y);
    }
    // Needs the EventSystem object of the scene, as current() is dereferenced without a check.
    // Null means nothing is selected.
    SceneObject* selected() { return ui::EventSystem::current()->currentSelectedGameObject().get(); }
};

// The hit is the last drawn raycast target containing the point. At (150, 150) Back, Left, Label
// and Ghost all overlap; Ghost comes last but opts out, which leaves Label.
TEST_F(UiInputTest, TheTopMostRaycastTargetIsHit) {
    const auto hitName = [](float x, float y) {
        ui::Graphic* hit = UiInput::raycast({x, y});
        return hit ? hit->sceneObject().name() : std::string("nothing");
    };
    EXPECT_EQ(hitName(150, 150), "Label") << "a child draws over its parent; Ghost is no raycast target";
    EXPECT_EQ(hitName(275, 150), "Over") << "a later sibling draws over an earlier one";
    EXPECT_EQ(hitName(450, 200), "Top") << "a later canvas draws over an earlier one";
    EXPECT_EQ(hitName(650, 150), "Back") << "a canvas of a lower sorting order draws below";
    EXPECT_EQ(hitName(50, 50), "Back");

    at("Canvas/Over").setActive(false);
    EXPECT_EQ(hitName(275, 150), "Label") << "an inactive element is not hit";
    // Over has to be back before the last check, whose point (440, 160) lies in both Top and Over.
    at("Canvas/Over").setActive(true);
    get<ui::Canvas>("Overlay").enabled(false);
    EXPECT_EQ(hitName(440, 160), "Over") << "a disabled canvas hides its tree";
}

TEST_F(UiInputTest, ReleaseOverThePressedButtonClicksIt) {
    // The point hits Label, which has no button of its own, so the press is handed up to Left.
    // Left's ClickSound logs after the button's own binding.
    tap(150, 150);
    EXPECT_THAT(Recorder::log, ElementsAre("Left: Note clicked", "Left: click sound"))
        << "the label's press goes to the button above it";
    Recorder::log.clear();

    // Presses on Left and releases on Over, then the reverse; the one check below covers both
    // directions.
    UiInput::pointerDown(150, 150);
    UiInput::pointerUp(275, 150);
    UiInput::pointerDown(275, 150);
    UiInput::pointerUp(150, 150);
    EXPECT_THAT(Recorder::log, IsEmpty()) << "a release over another button clicks neither";

    tap(275, 150);
    EXPECT_THAT(Recorder::log, ElementsAre("Over: Note clicked"));
}

// A button that is not interactable still receives the pointer but runs no binding and takes no
// selection. ClickSound is a separate component and does not depend on the button's setting, so it
// is heard all the same.
TEST_F(UiInputTest, ANotInteractableButtonIsHitButNotClicked) {
    get<ui::Button>("Canvas/Left").interactable(false);
    UiInput::pointerDown(150, 150);
    EXPECT_EQ(get<ui::Button>("Canvas/Left").state(), SelectionState::Disabled);
    UiInput::pointerUp(150, 150);
    EXPECT_THAT(Recorder::log, ElementsAre("Left: click sound"));
    EXPECT_EQ(selected(), nullptr);
    // The point lies in both Left and Over. Over is drawn later and takes the click, so no second
    // click sound from Left is logged.
    tap(260, 150);
    EXPECT_THAT(Recorder::log, ElementsAre("Left: click sound", "Over: Note clicked")) << "it still covers what lies below";
}

// Follows one button through Normal, Pressed and Selected: the state changes on the press, and the
// release leaves the button selected.
TEST_F(UiInputTest, PressingSelectsAndPressingElsewhereGivesUpTheSelection) {
    auto& left = get<ui::Button>("Canvas/Left");
    EXPECT_EQ(left.state(), SelectionState::Normal);
    UiInput::pointerDown(150, 150);
    EXPECT_EQ(left.state(), SelectionState::Pressed);
    EXPECT_EQ(left.tint(), left.pressedColor);
    UiInput::pointerUp(150, 150);
    EXPECT_EQ(selected(), &at("Canvas/Left"));
    EXPECT_EQ(left.state(), SelectionState::Selected);
    // The lookup by the base type Graphic finds the Image on the button's own object, which is
    // what the button tints.
    EXPECT_EQ(left.tintedGraphic(), at("Canvas/Left").getComponent<ui::Graphic>());

    // Only Back lies here, and it has nothing to select, so the press clears the selection.
    tap(50, 50);
    EXPECT_EQ(selected(), nullptr) << "a press on the background deselects";

    get<ui::Button>("Canvas/Over").Select();
    EXPECT_EQ(selected(), &at("Canvas/Over"));
    get<ui::Button>("Canvas/Over").interactable(false);
    EXPECT_EQ(selected(), nullptr) << "an element that stops being interactable gives up the selection";
}

TEST_F(UiInputTest, ASliderFollowsTheDragOfItsPress) {
    auto& music = get<ui::Slider>("Canvas/Music");
    // The track is 200 px wide from x = 100 and the range 0-1, so x = 150 gives 50 / 200 = 0.25.
    // The press alone sets the value.
    UiInput::pointerDown(150, 410);
    EXPECT_FLOAT_EQ(music.value(), 0.25f);
    // y = 300 is well below the slider's 400..420: once pressed, the slider keeps the drag
    // wherever the pointer goes.
    UiInput::pointerMove(250, 300);
    EXPECT_FLOAT_EQ(music.value(), 0.75f);
    // 800 px along a 200 px track would be 4; the value stops at the maximum.
    UiInput::pointerMove(900, 410);
    EXPECT_FLOAT_EQ(music.value(), 1.0f);
    UiInput::pointerUp(900, 410);
    UiInput::pointerMove(150, 410);
    EXPECT_FLOAT_EQ(music.value(), 1.0f) << "after the release the pointer moves nothing";
}

// Horizontal directions read x and vertical ones y, and the reversed two take 1 minus the
// fraction. The press at y = 408 is 8 / 20 = 0.4 from the bottom, hence 0.6 from the top.
TEST_F(UiInputTest, ASliderDraggedInEachDirectionGrowsFromItsStart) {
    // The slider spans 100..300 across and 400..420 up: the press lands a quarter of the way
    // across and two fifths of the way up, the drag three quarters across and a tenth up.
    struct Case {
        ui::SliderDirection direction;
        float pressed;
        float dragged;
    };
    const std::vector<Case> cases = {{ui::SliderDirection::LeftToRight, 0.25f, 0.75f},
                                     {ui::SliderDirection::RightToLeft, 0.75f, 0.25f},
                                     {ui::SliderDirection::BottomToTop, 0.4f, 0.1f},
                                     {ui::SliderDirection::TopToBottom, 0.6f, 0.9f}};
    auto& music = get<ui::Slider>("Canvas/Music");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        music.direction = c.direction;
        UiInput::pointerDown(150, 408);
        EXPECT_FLOAT_EQ(music.value(), c.pressed);
        UiInput::pointerMove(250, 402);
        EXPECT_FLOAT_EQ(music.value(), c.dragged);
        // Ends the drag, so the press of the next case starts afresh in its new direction.
        UiInput::pointerUp(250, 402);
    }
}

// Canvases go by sorting order and then scene order; within one, a parent comes before its
// children and siblings follow in order. Ghost is drawn although it takes no hits, while Hidden is
// left out.
TEST_F(UiInputTest, TheDrawOrderIsWhatTheRendererWalks) {
    std::vector<std::string> names;
    for (const ui::Graphic* graphic : ui::UiDrawOrder::graphics(world.engine())) names.push_back(graphic->sceneObject().name());
    EXPECT_THAT(names, ElementsAre("Bottom", "Back", "Left", "Label", "Over", "Ghost", "Music", "Top"));

    auto& over = get<ui::Button>("Canvas/Over");
    over.interactable(false);
    get<ui::Image>("Canvas/Over").color = {1.0f, 0.5f, 0.0f, 1.0f};
    const auto items = ui::UiDrawOrder::items(world.engine());
    // Must stop the test on failure, since the lines below index into items by the positions
    // checked above: 3 is Label, 4 is Over.
    ASSERT_EQ(items.size(), names.size());
    EXPECT_EQ(items[4].graphic, &get<ui::Image>("Canvas/Over"));
    EXPECT_EQ(items[4].rect, (ui::Rect{250, 100, 200, 100}));
    // The graphic's colour and the button's tint are multiplied component by component, so the
    // authored colour still counts.
    EXPECT_EQ(items[4].color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f) * over.disabledColor) << "tinted by the disabled colour";
    // Label is a child of Left, but Left tints the Image on its own object and not the text below
    // it.
    EXPECT_EQ(items[3].color, get<ui::Text>("Canvas/Left/Label").color) << "a text no button tints keeps its colour";
}

} // namespace
