// The scenario verbs click and slide, and the text condition.
#include "UiTestKit.h"

#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using namespace uitest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs short scenarios against a small menu and checks whether they pass, which step fails and
// with what message. run() hands the steps to a ScenarioRunner and alternates it with world frames
// until it is done. Effects are read from Recorder::log, the Coins text and the selection. Buy's
// click has the Recorder on Coins show "120" in the text beside it, which is how a click becomes
// visible to the text condition. Runs within a test share one world, so what one changes the next
// one sees.
constexpr const char* kMenu = R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Coins", "components": [{"type": "Text", "fields": {"text": "100"}},
                                          {"type": "Recorder", "fields": {"label": "coins", "display": "@Canvas/Coins"}}]},
        {"name": "Buy", "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick": [
            {"target": "@Canvas/Coins#Recorder", "operation": "Show", "argument": "120"}]}}]},
        {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false, "onClick": [
            {"target": "@Canvas/Coins#Recorder", "operation": "Ping"}]}}]},
        {"name": "Off", "components": [{"type": "Button", "enabled": false}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Button"}]},
        {"name": "Music", "components": [{"type": "Slider", "fields": {"onValueChanged": [
            {"target": "@Canvas/Coins#Recorder", "operation": "Level"}]}}]}
    ]}
]})";

// failedStep and message are filled only when the runner reports a failure, so a passing run
// leaves them empty.
struct Outcome {
    bool passed = false;
    std::optional<std::size_t> failedStep;
    std::string message;
};

class UiStepsTest : public UiTest {
protected:
    UiStepsTest() { load(kMenu); }

    // Plays a list of steps to its end. It can be called repeatedly, with a new runner each time
    // on the same engine.
    Outcome run(const Json& steps) {
        ScenarioRunner runner(world.engine());
        Outcome outcome;
        // Steps that do not load skip the loop altogether; the failure is then read below in the
        // same way as one met while running.
        if (runner.load(Json{{"steps", steps}}))
            for (int frame = 0; frame < 600 && !runner.done(); ++frame) {
                runner.advance();
                // The runner acts first and the world moves after it. No frame follows the last
                // step, so a test sees the world as that step left it.
                if (!runner.done()) world.step();
            }
        outcome.passed = runner.passed();
        // Tested first because a run without a failure has nothing to dereference.
        if (runner.failure()) {
            outcome.failedStep = runner.failure()->stepIndex;
            outcome.message = runner.failure()->message;
        }
        return outcome;
    }
};

// The first expectation pins the text at "100", so the "120" after the click can only come from
// the button's binding.
TEST_F(UiStepsTest, ClickRunsTheButtonAndTheTextConditionReadsTheResult) {
    const Outcome outcome = run(Json::parse(R"([
        {"expect": {"text": {"Canvas/Coins": "100"}}},
        {"click": "Canvas/Buy"},
        {"expect": {"text": {"Canvas/Coins": "120"}}}])"));
    EXPECT_TRUE(outcome.passed) << outcome.message;
    EXPECT_EQ(ui::EventSystem::current()->currentSelectedGameObject().get(), &at("Canvas/Buy"))
        << "a click selects the button as a press would";
}

// Click finds its button by path, not by a point on the screen, and gives a separate reason for
// each obstacle. Locked and Off differ in that the first has interactable false while the second
// has its component disabled.
TEST_F(UiStepsTest, ClickFailsNamingWhyTheButtonCannotBeClicked) {
    struct Case {
        const char* path;
        const char* why;
    };
    for (const Case c : {Case{"Canvas/Nope", "no object 'Canvas/Nope' in the loaded scenes"},
                         Case{"Canvas/Hidden", "'Canvas/Hidden' is inactive"},
                         Case{"Canvas/Coins", "'Canvas/Coins' has no Button or Toggle"},
                         Case{"Canvas/Locked", "the Button on 'Canvas/Locked' is not interactable"},
                         Case{"Canvas/Off", "the Button on 'Canvas/Off' is disabled"}}) {
        SCOPED_TRACE(c.path);
        // The explicit array keeps the braces from being read as an object, so the runner gets a
        // list of one step; that is why the failing index is 0.
        const Outcome outcome = run(Json::array({Json{{"click", c.path}}}));
        EXPECT_FALSE(outcome.passed);
        EXPECT_EQ(outcome.failedStep, 0u);
        EXPECT_EQ(outcome.message, c.why);
    }
    // Locked has a Ping binding, so a click let through by mistake would appear here.
    EXPECT_THAT(Recorder::log, IsEmpty()) << "nothing was clicked";
}

TEST_F(UiStepsTest, SlideSetsTheValueThroughItsBindings) {
    // The slider has the default range 0-1: 0.3 is passed on as it is, and 4 is clamped to 1
    // before the binding hears it.
    const Outcome outcome = run(Json::parse(R"([{"slide": "Canvas/Music", "value": 0.3}, {"slide": "Canvas/Music", "value": 4}])"));
    EXPECT_TRUE(outcome.passed) << outcome.message;
    EXPECT_THAT(Recorder::log, ElementsAre("coins: Level 0.3", "coins: Level 1")) << "the value stays in the slider's range";

    get<ui::Slider>("Canvas/Music").interactable(false);
    EXPECT_EQ(run(Json::parse(R"([{"slide": "Canvas/Music", "value": 0.5}])")).message,
              "the Slider on 'Canvas/Music' is not interactable");
    // Buy has a Button, so the message is about the missing Slider and not a missing object.
    EXPECT_EQ(run(Json::parse(R"([{"slide": "Canvas/Buy", "value": 0.5}])")).message, "'Canvas/Buy' has no Slider");
}

// The whole list is checked on loading, before its first step runs. The fifth case shows it: its
// click on Buy is valid, but the number 120 where the text condition takes a string stops the run,
// and Coins still reads "100".
TEST_F(UiStepsTest, MalformedStepsAndConditionsFailBeforeAnythingRuns) {
    struct Case {
        const char* steps;
        const char* message;
    };
    for (const Case c : {Case{R"([{"click": ""}])", "'click' takes an object path"},
                         Case{R"([{"click": 3}])", "'click' takes an object path"},
                         Case{R"([{"slide": "Canvas/Music"}])", "\"value\" takes a number"},
                         Case{R"([{"slide": "Canvas/Music", "value": "loud"}])", "\"value\" takes a number"},
                         Case{R"([{"click": "Canvas/Buy"}, {"expect": {"text": {"Canvas/Coins": 120}}}])",
                              "text: 'Canvas/Coins': takes a string"},
                         Case{R"([{"expect": {"text": []}}])", "text: takes an object"}}) {
        SCOPED_TRACE(c.steps);
        const Outcome outcome = run(Json::parse(c.steps));
        EXPECT_FALSE(outcome.passed);
        // Only the part naming the problem is compared, so the message may carry more text around
        // it.
        EXPECT_THAT(outcome.message, HasSubstr(c.message));
    }
    EXPECT_THAT(Recorder::log, IsEmpty());
    EXPECT_EQ(get<ui::Text>("Canvas/Coins").text, "100") << "the click before a malformed step did not run";
}

// No step here clicks Buy, so Coins stays at "100" throughout. A failed expect gives the shown and
// the expected text.
TEST_F(UiStepsTest, TextConditionSaysWhatTheTextShows) {
    EXPECT_EQ(run(Json::parse(R"([{"expect": {"text": {"Canvas/Coins": "120"}}}])")).message,
              R"(text: 'Canvas/Coins' shows "100", expected "120")");
    EXPECT_EQ(run(Json::parse(R"([{"expect": {"text": {"Canvas/Buy": "120"}}}])")).message, "text: 'Canvas/Buy' has no Text");
    // waitFor keeps trying until its timeout of 0.1 s, then reports the time and adds the reason
    // the condition still failed.
    EXPECT_EQ(run(Json::parse(R"([{"waitFor": {"text": {"Canvas/Coins": "120"}}, "timeout": 0.1}])")).message,
              R"(timed out after 0.1 s; text: 'Canvas/Coins' shows "100", expected "120")");
}

} // namespace
