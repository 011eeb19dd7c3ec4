// A button's click: authored bindings in order, then listeners added in code; a button that is
// not interactable ignores it; failures and removals during a click are contained.
#include "UiTestKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace uitest;
using ::testing::ElementsAre;
using ::testing::SizeIs;

// loadMenu reaches the bindings by index, Play as the second child and Button as its second
// component, so reordering either breaks it. Later stands after Play, which makes the last binding
// point forward.
constexpr const char* kMenu = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Menu", "components": [{"type": "Recorder", "fields": {"label": "menu"}}]},
        {"name": "Play", "components": [
            {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [
                {"target": "@Canvas/Menu#Recorder", "operation": "Note", "argument": "first"},
                {"target": "@Canvas/Menu#Recorder", "operation": "Count", "argument": 2},
                {"target": "@Canvas/Menu#Recorder", "operation": "Ping"},
                {"target": "@Canvas/Later#Recorder", "operation": "Note", "argument": "last"}]}},
            {"type": "ClickSound", "fields": {"label": "play"}}]},
        {"name": "Later", "components": [{"type": "Recorder", "fields": {"label": "later"}}]}
    ]}
]})";

class ButtonTest : public UiTest {
protected:
    // The menu scene, with the play button's bindings changed by edit first.
    void loadMenu(const std::function<void(Json& bindings)>& edit = {}) {
        // The edit works on a freshly parsed copy, before the scene is built, so changed bindings
        // go through the same loading as authored ones.
        Json data = Json::parse(kMenu);
        if (edit) edit(data["objects"][0]["children"][1]["components"][1]["fields"]["onClick"]);
        load(data.dump());
    }
    ui::Button& play() { return get<ui::Button>("Canvas/Play"); }
    Recorder& menu() { return get<Recorder>("Canvas/Menu"); }
    // The click goes to the object, not to the Button, so ClickSound on the same object hears it
    // too.
    void click() { ui::UiInput::click(at("Canvas/Play")); }
};

TEST_F(ButtonTest, BindingsRunInAuthoredOrderThenListenersAddedInCode) {
    loadMenu();
    // Attached before the click, yet heard only after all four authored bindings.
    play().onClick.attach(&menu(), &Recorder::Heard);
    click();
    EXPECT_THAT(Recorder::log, ElementsAre("menu: Note first", "menu: Count 2", "menu: Ping", "later: Note last",
                                           "menu: Heard", "play: click sound"));
}

TEST_F(ButtonTest, NotInteractableButtonIgnoresTheClickButOtherHandlersHearIt) {
    loadMenu();
    play().onClick.attach(&menu(), &Recorder::Heard);
    play().interactable(false);
    click();
    EXPECT_THAT(Recorder::log, ElementsAre("play: click sound"));

    // Made interactable again first, so that being disabled is the only reason left to ignore the
    // second click.
    play().interactable(true);
    play().enabled(false);
    // The log is shared by all recorders and keeps growing, so the first click's entry has to go
    // before the second is checked.
    Recorder::log.clear();
    click();
    EXPECT_THAT(Recorder::log, ElementsAre("play: click sound")) << "a disabled button ignores clicks too";
}

// The two listeners go in different ways, one detached and one destroyed with its object. The
// authored bindings do not count as listeners: hasListeners is false while three of them still
// run.
TEST_F(ButtonTest, DetachedAndRemovedListenersAreNotCalled) {
    loadMenu();
    play().onClick.attach(&menu(), &Recorder::Heard);
    play().onClick.attach(&get<Recorder>("Canvas/Later"), &Recorder::Heard);
    play().onClick.detach(&menu(), &Recorder::Heard);
    world.engine().destroyImmediate(at("Canvas/Later"));
    EXPECT_FALSE(play().onClick.hasListeners());
    click();
    EXPECT_THAT(Recorder::log, ElementsAre("menu: Note first", "menu: Count 2", "menu: Ping", "play: click sound"));
    // Bindings are numbered from 0, so 3 is the fourth, the one that targeted the removed Later.
    EXPECT_THAT(logLines("onClick binding 3 of Button on Canvas/Play: Recorder.Note: its target has been removed"),
                SizeIs(1));
}

TEST_F(ButtonTest, AFailingBindingIsLoggedAndTheOthersStillRun) {
    // Fail takes the place of Count, so the expected log lacks "Count 2" while the bindings on
    // either side of it still appear.
    loadMenu([](Json& bindings) { bindings[1] = Json{{"target", "@Canvas/Menu#Recorder"}, {"operation", "Fail"}}; });
    click();
    EXPECT_THAT(Recorder::log, ElementsAre("menu: Note first", "menu: Ping", "later: Note last", "play: click sound"));
    EXPECT_THAT(logLines("onClick binding 1 of Button on Canvas/Play: Recorder.Fail: failed: boom"), SizeIs(1));
}

TEST_F(ButtonTest, ABindingThatRemovesTheButtonLeavesTheClickSafe) {
    loadMenu([](Json& bindings) {
        bindings[0] = Json{{"target", "@Canvas/Menu#Recorder"}, {"operation", "Remove"}, {"argument", "@Canvas/Play"}};
    });
    // A plain reference would dangle after the click; the Ref turns false once the object is gone,
    // so it can still be tested.
    const Ref<SceneObject> button = &at("Canvas/Play");
    click();
    EXPECT_FALSE(button) << "the binding removed the button's object at once";
    // The rest of the bindings still run, as they were when the click began; the click sound
    // on the removed object hears nothing.
    EXPECT_THAT(Recorder::log, ElementsAre("menu: Count 2", "menu: Ping", "later: Note last"));
    // One more frame after the removal, so that anything still holding on to the button would show
    // itself.
    world.step();
}

TEST_F(ButtonTest, CopiesCarryBindingsThatPointIntoTheCopy) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Row", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "@Canvas/Row/Label#Recorder", "operation": "Note", "argument": "row"}]}}],
         "children": [{"name": "Label", "components": [{"type": "Recorder", "fields": {"label": "original"}}]}]}]}]})");
    SceneObject* copy = world.engine().resources().instantiate(at("Canvas/Row"), *scene, &at("Canvas"));
    ASSERT_NE(copy, nullptr);
    // Both labels read "original" until now. Renaming the copy's shows which recorder was called:
    // a binding still tied to the first row would log "original: Note row".
    copy->find("Label")->getComponent<Recorder>()->label = "copy";
    ui::UiInput::click(*copy);
    EXPECT_THAT(Recorder::log, ElementsAre("copy: Note row"));
}

} // namespace
