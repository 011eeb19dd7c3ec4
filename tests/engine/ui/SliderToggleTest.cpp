// Sliders keep their value in range (whole numbers when asked) and tell their bindings the
// new value; toggles flip and tell theirs; both keep their visuals in step.
#include "UiTestKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"

#include <gmock/gmock.h>

#include <limits>
#include <vector>

namespace {

using namespace uitest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives sliders and toggles from one scene and checks three effects: the value held, what the
// bindings write to Recorder::log, and how the linked visuals change. Slider tests mostly go
// through set(), which empties the shared log, sets the value and returns both results. Setting
// the value already held counts as no change, so the order of inputs matters within a test. The
// load error tests build small scenes of their own and compare the loader's message.
constexpr const char* kSettings = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Settings", "components": [{"type": "Recorder", "fields": {"label": "settings"}}]},
        {"name": "Music",
         "components": [{"type": "Slider", "fields": {
             "minValue": 0, "maxValue": 10, "value": 2,
             "fillRect": "@Canvas/Music/Fill", "handleRect": "@Canvas/Music/Handle",
             "onValueChanged": [
                 {"target": "@Canvas/Settings#Recorder", "operation": "Level"},
                 {"target": "@Canvas/Settings#Recorder", "operation": "Count", "argument": 7},
                 {"target": "@Canvas/Settings#Recorder", "operation": "Ping"}]}}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                      {"name": "Handle", "components": [{"type": "RectTransform"}]}]},
        {"name": "Vibrate",
         "components": [{"type": "Toggle", "fields": {"isOn": true, "graphic": "@Canvas/Vibrate/Check",
             "onValueChanged": [{"target": "@Canvas/Settings#Recorder", "operation": "Flag"}]}}],
         "children": [{"name": "Check", "components": [{"type": "Image"}]}]}
    ]}
]})";

class SliderToggleTest : public UiTest {
protected:
    // The scene is loaded anew for every test, so each starts with Music at 2 in 0-10 and Vibrate
    // on.
    SliderToggleTest() { load(kSettings); }
    ui::Slider& music() { return get<ui::Slider>("Canvas/Music"); }
    ui::Toggle& vibrate() { return get<ui::Toggle>("Canvas/Vibrate"); }
    // The value the slider ends at, and what its bindings heard, after it is set to input.
    std::pair<float, std::vector<std::string>> set(float input) {
        // The log is static and keeps growing, so it is emptied first; what is returned was then
        // written by this one change.
        Recorder::log.clear();
        music().value(input);
        return {music().value(), Recorder::log};
    }
};

// A binding without an argument is passed the new value, and one with an argument keeps its own,
// here 7. Ping logs no value at all.
TEST_F(SliderToggleTest, SliderBindingsGetTheNewValueOrTheirOwnArgument) {
    auto [value, heard] = set(3.5f);
    EXPECT_EQ(value, 3.5f);
    EXPECT_THAT(heard, ElementsAre("settings: Level 3.5", "settings: Count 7", "settings: Ping"));
    // A listener attached in code is called after the bindings from the scene, with the same new
    // value.
    music().onValueChanged.attach(&get<Recorder>("Canvas/Settings"), &Recorder::HeardValue);
    EXPECT_THAT(set(4.0f).second, ElementsAre("settings: Level 4", "settings: Count 7", "settings: Ping",
                                              "settings: HeardValue 4"));
    EXPECT_THAT(set(4.0f).second, IsEmpty()) << "the value it holds already changes nothing";
    Recorder::log.clear();
    music().SetValueWithoutNotify(6.0f);
    EXPECT_EQ(music().value(), 6.0f);
    EXPECT_THAT(Recorder::log, IsEmpty());
}

// The cases run in order on one slider. The -1 case leaves 0, and both NaN and infinity then leave
// that 0 in place; had infinity been clamped like 12, the result would be 10. The final 7.25 is
// the value that wholeNumbers rounds further down.
TEST_F(SliderToggleTest, SliderClampsRoundsAndIgnoresWhatIsNotANumber) {
    struct Case {
        float input;
        float value;
    };
    for (const Case c : {Case{12.0f, 10.0f}, Case{-1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                         Case{std::numeric_limits<float>::infinity(), 0.0f}, Case{7.25f, 7.25f}}) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(set(c.input).first, c.value);
    }

    Recorder::log.clear();
    // Switching the setting on rounds the held 7.25 to 7 at once, without waiting for the next
    // set.
    music().wholeNumbers(true);
    EXPECT_EQ(music().value(), 7.0f);
    EXPECT_THAT(Recorder::log, ::testing::Contains("settings: Level 7")) << "rounding the held value tells the bindings";
    // 2.5 goes down to 2 while 3.5 goes up to 4, so rounding halves always upwards would fail the
    // first case. The last case leaves 10 for the range change below.
    for (const Case c : {Case{2.5f, 2.0f}, Case{3.5f, 4.0f}, Case{4.4f, 4.0f}, Case{9.6f, 10.0f}}) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(set(c.input).first, c.value) << "halves go to the even number";
    }

    Recorder::log.clear();
    // The held 10 is above the new maximum and drops to 5, which normalizes to (5 - 0) / (5 - 0) =
    // 1.
    music().maxValue(5.0f);
    EXPECT_EQ(music().value(), 5.0f);
    EXPECT_THAT(Recorder::log, ::testing::Contains("settings: Level 5")) << "a narrower range takes the value with it";
    EXPECT_EQ(music().normalizedValue(), 1.0f);
}

// The value is shown through anchors: 2.5 of 0-10 is 0.25, so the fill spans 0 to 0.25 of its
// parent and the handle's two x anchors meet at 0.25.
TEST_F(SliderToggleTest, SliderMovesItsFillAndHandle) {
    set(2.5f);
    // These references are held across the later set() calls, so they show the anchors as the
    // slider last wrote them.
    auto& fill = get<ui::RectTransform>("Canvas/Music/Fill");
    auto& handle = get<ui::RectTransform>("Canvas/Music/Handle");
    EXPECT_EQ(fill.anchorMin, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(fill.anchorMax, glm::vec2(0.25f, 1.0f));
    EXPECT_EQ(handle.anchorMin, glm::vec2(0.25f, 0.0f));
    EXPECT_EQ(handle.anchorMax, glm::vec2(0.25f, 1.0f));

    // From the top the fill covers the upper part, 1 - 0.5 = 0.5 up to 1. The set() that follows
    // also changes the value, so the visuals are written in the new direction.
    music().direction = ui::SliderDirection::TopToBottom;
    set(5.0f);
    EXPECT_EQ(fill.anchorMin, glm::vec2(0.0f, 0.5f));
    EXPECT_EQ(fill.anchorMax, glm::vec2(1.0f, 1.0f));

    auto& image = get<ui::Image>("Canvas/Music/Fill");
    // For a Filled image the slider writes 8 / 10 to fillAmount and stretches the anchors over the
    // whole parent; otherwise the value would shorten the fill twice.
    image.type = ui::ImageType::Filled;
    set(8.0f);
    EXPECT_EQ(image.fillAmount(), 0.8f) << "a filled image shows the value by its fill";
    EXPECT_EQ(fill.anchorMin, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(fill.anchorMax, glm::vec2(1.0f, 1.0f));
}

TEST_F(SliderToggleTest, SliderFillAndHandleStartFromTheSideItsDirectionNames) {
    // The reversed directions measure from the far end: a quarter along RightToLeft fills 0.75 to
    // 1 and puts the handle at 0.75.
    struct Case {
        ui::SliderDirection direction;
        glm::vec2 fillMin, fillMax, handleMin, handleMax;
    };
    // A value a quarter of the way along.
    const std::vector<Case> cases = {
        {ui::SliderDirection::LeftToRight, {0.0f, 0.0f}, {0.25f, 1.0f}, {0.25f, 0.0f}, {0.25f, 1.0f}},
        {ui::SliderDirection::RightToLeft, {0.75f, 0.0f}, {1.0f, 1.0f}, {0.75f, 0.0f}, {0.75f, 1.0f}},
        {ui::SliderDirection::BottomToTop, {0.0f, 0.0f}, {1.0f, 0.25f}, {0.0f, 0.25f}, {1.0f, 0.25f}},
        {ui::SliderDirection::TopToBottom, {0.0f, 0.75f}, {1.0f, 1.0f}, {0.0f, 0.75f}, {1.0f, 0.75f}},
    };
    auto& fill = get<ui::RectTransform>("Canvas/Music/Fill");
    auto& handle = get<ui::RectTransform>("Canvas/Music/Handle");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        music().direction = c.direction;
        // Moves the value off the 2.5 left by the previous case. Without this, the next set(2.5)
        // would be no change and could not be relied on to move the visuals.
        music().SetValueWithoutNotify(0.0f);
        set(2.5f);
        EXPECT_EQ(fill.anchorMin, c.fillMin);
        EXPECT_EQ(fill.anchorMax, c.fillMax);
        EXPECT_EQ(handle.anchorMin, c.handleMin);
        EXPECT_EQ(handle.anchorMax, c.handleMax);
    }
}

// Each scene breaks one rule in a way that picks out its message. In the first, 1.5 cannot lie in
// a range from 2 to 1 either, yet the range is what gets reported. In the third, 1.5 is inside
// 0-5, so only the whole number rule objects.
TEST_F(SliderToggleTest, BadSliderRangesAreLoadErrors) {
    const auto error = [&](const char* fields) {
        const auto data = Json::parse(fmt::format(R"({{"objects": [{{"name": "Music", "components": [
            {{"type": "Slider", "fields": {}}}]}}]}})", fields));
        return world.engine().loader().buildScene(data, "Menu", "scenes/Menu.json").error;
    };
    EXPECT_EQ(error(R"({"minValue": 2, "maxValue": 1, "value": 1.5})"), "scenes/Menu.json: Music: Slider: minValue 2 is above maxValue 1");
    EXPECT_EQ(error(R"({"value": 3})"), "scenes/Menu.json: Music: Slider: value 3 is outside minValue-maxValue (0-1)");
    EXPECT_EQ(error(R"({"maxValue": 5, "wholeNumbers": true, "value": 1.5})"),
              "scenes/Menu.json: Music: Slider: value 1.5 is not a whole number, and wholeNumbers is set");
}

TEST_F(SliderToggleTest, ToggleFlipsOnClickTellsItsBindingsAndShowsItsCheckMark) {
    auto& check = get<ui::Image>("Canvas/Vibrate/Check");
    EXPECT_EQ(check.canvasAlpha(), 1.0f);
    ui::UiInput::click(at("Canvas/Vibrate"));
    EXPECT_FALSE(vibrate().isOn());
    EXPECT_EQ(check.canvasAlpha(), 0.0f);
    EXPECT_THAT(Recorder::log, ElementsAre("settings: Flag false"));

    // The toggle is off already, so this call must do nothing. The log is not cleared between the
    // steps, and its single entry shows that neither call added one.
    vibrate().isOn(false);
    vibrate().SetIsOnWithoutNotify(true);
    EXPECT_EQ(check.canvasAlpha(), 1.0f);
    EXPECT_THAT(Recorder::log, ElementsAre("settings: Flag false")) << "no change, then a change without notice";

    // The toggle is on at this point, so a click that got through would turn it off.
    vibrate().interactable(false);
    ui::UiInput::click(at("Canvas/Vibrate"));
    EXPECT_TRUE(vibrate().isOn()) << "a toggle that is not interactable ignores clicks";
}

TEST_F(SliderToggleTest, ToggleAuthoredOffHidesItsCheckMarkFromTheStart) {
    auto data = Json::parse(kSettings);
    // Reaches the toggle by position: the canvas's third child is Vibrate and its first component
    // is the Toggle. Reordering kSettings breaks this path.
    data["objects"][0]["children"][2]["components"][0]["fields"]["isOn"] = false;
    // The fixture has already loaded the scene with the toggle on; this load puts the altered one
    // in its place, and no click or set follows, so loading alone must hide the mark.
    load(data.dump());
    EXPECT_EQ(get<ui::Image>("Canvas/Vibrate/Check").canvasAlpha(), 0.0f);
}

} // namespace
