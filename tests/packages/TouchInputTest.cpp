// The touch controls as the game reads them: axes from the keyboard, the on-screen buttons
// and direct holds, how the axes travel, touch phases across frames, and letting go of
// everything when the app goes to the background.
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "packages/touchinput/TouchInput.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace packages::touchinput;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Long enough for any axis to reach its target (it travels 3 a second).
constexpr int kSettleFrames = 45;

// These helpers read through the static TouchInput calls, the way the game does, so the tests
// cover the lookup of the system as well as its state.
float horizontal() { return TouchInput::GetAxis("Horizontal"); }
float vertical() { return TouchInput::GetAxis("Vertical"); }
bool brake() { return TouchInput::GetKey(32); }

glm::vec2 centreOf(const OnScreenButton& button) { return (button.area.min + button.area.max) * 0.5f; }

class TouchInputTest : public ::testing::Test {
protected:
    // The system is added to the engine of world, so world must stay declared before input.
    TouchInputTest() : input(world.engine().add<TouchInputSystem>()) {}

    // Finds the button in the layout the system is using, so the tests do not depend on pixel
    // positions.
    glm::vec2 centreOfButton(OnScreenControl control) {
        for (const OnScreenButton& b : input.controls().buttons())
            if (b.control == control) return centreOf(b);
        // ADD_FAILURE does not leave the function, so a value still has to be returned; the test
        // goes on with (0, 0) and is already marked as failed.
        ADD_FAILURE() << "no such button";
        return {};
    }

    engine::TestWorld world;
    TouchInputSystem& input;
};

TEST_F(TouchInputTest, KeyboardArrowsAndLettersDriveTheAxesAndSpaceIsTheBrake) {
    struct Case {
        std::vector<Key> keys;
        float horizontal;
        float vertical;
        bool brake;
    };
    // Two keys for the same direction count once, so LeftArrow with A gives -1, and opposite keys
    // cancel to 0 even when one is an arrow and the other a letter.
    const std::vector<Case> cases = {
        {{Key::LeftArrow}, -1, 0, false},  {{Key::A}, -1, 0, false},
        {{Key::RightArrow}, 1, 0, false},  {{Key::D}, 1, 0, false},
        {{Key::UpArrow}, 0, 1, false},     {{Key::W}, 0, 1, false},
        {{Key::DownArrow}, 0, -1, false},  {{Key::S}, 0, -1, false},
        {{Key::Space}, 0, 0, true},        {{Key::LeftArrow, Key::A}, -1, 0, false},
        {{Key::LeftArrow, Key::D}, 0, 0, false}, {{Key::W, Key::S}, 0, 0, false},
        {{Key::UpArrow, Key::RightArrow, Key::Space}, 1, 1, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        for (Key k : c.keys) input.keyboard().setKeyHeld(k, true);
        // 45 frames at 3/60 each allow a travel of 2.25, more than the whole way from -1 to 1, so
        // the axis has arrived and can be compared exactly.
        world.step(kSettleFrames);
        EXPECT_FLOAT_EQ(horizontal(), c.horizontal);
        EXPECT_FLOAT_EQ(vertical(), c.vertical);
        EXPECT_EQ(brake(), c.brake);
        for (Key k : c.keys) {
            EXPECT_TRUE(TouchInput::GetKey(codeOf(k)));
            input.keyboard().setKeyHeld(k, false);
        }
        // The cases share one world, so the axes must be back at rest before the next case presses
        // its keys.
        world.step(kSettleFrames);
        EXPECT_FLOAT_EQ(horizontal(), 0.0f);
        EXPECT_FLOAT_EQ(vertical(), 0.0f);
        EXPECT_FALSE(brake());
    }
}

TEST_F(TouchInputTest, AxesTravelAtThreeASecondAndSnapToZeroWhenReversed) {
    input.keyboard().setKeyHeld(Key::RightArrow, true);
    EXPECT_FLOAT_EQ(horizontal(), 0.0f) << "input changes only when a frame begins";
    world.step();
    // One frame moves the axis 3/60 = 0.05. Nine more make ten and 0.5, and another ten reach 1,
    // where it stops.
    EXPECT_NEAR(horizontal(), 3.0f * kFrame, 1e-6f);
    world.step(9);
    EXPECT_NEAR(horizontal(), 0.5f, 1e-5f);
    world.step(10);
    EXPECT_FLOAT_EQ(horizontal(), 1.0f);

    // Let go: back towards the middle at the same rate.
    input.keyboard().setKeyHeld(Key::RightArrow, false);
    // Five frames back at 0.05 each take 1 down to 0.75.
    world.step(5);
    EXPECT_NEAR(horizontal(), 0.75f, 1e-5f);

    // Pushed the other way: from 0, not dragged through the right side.
    input.keyboard().setKeyHeld(Key::LeftArrow, true);
    // The axis stood at 0.75. Reversing drops it to 0 first, so one frame gives -0.05; without the
    // snap it would still read 0.70 and steer the wrong way.
    world.step();
    EXPECT_NEAR(horizontal(), -3.0f * kFrame, 1e-6f);
}

TEST_F(TouchInputTest, AxesFollowRealTimeWhileGameTimeStands) {
    // The time scale is static and outlives this test's world, so it is put back at the end. The
    // check in between is an EXPECT, which does not return early and skip that.
    engine::Time::timeScale(0.0f);
    input.keyboard().setKeyHeld(Key::UpArrow, true);
    world.step(10);
    EXPECT_NEAR(vertical(), 0.5f, 1e-5f);
    engine::Time::timeScale(1.0f);
}

TEST_F(TouchInputTest, EachOnScreenButtonHoldsWhatItIsFor) {
    struct Case {
        OnScreenControl control;
        float horizontal;
        float vertical;
        bool brake;
    };
    const std::vector<Case> cases = {
        {OnScreenControl::Left, -1, 0, false},      {OnScreenControl::Right, 1, 0, false},
        {OnScreenControl::Accelerate, 0, 1, false}, {OnScreenControl::Reverse, 0, -1, false},
        {OnScreenControl::Brake, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.control));
        // The same finger id serves each case. That works because the finger is lifted and the
        // frames after it are stepped before the next case puts it down again.
        input.touchScreen().fingerDown(7, centreOfButton(c.control));
        world.step(kSettleFrames);
        EXPECT_FLOAT_EQ(horizontal(), c.horizontal);
        EXPECT_FLOAT_EQ(vertical(), c.vertical);
        EXPECT_EQ(brake(), c.brake);
        input.touchScreen().fingerUp(7);
        world.step(kSettleFrames);
        EXPECT_FLOAT_EQ(horizontal(), 0.0f);
        EXPECT_FLOAT_EQ(vertical(), 0.0f);
        EXPECT_FALSE(brake());
    }
}

TEST_F(TouchInputTest, AFingerPressesTheButtonItIsOnAndSlidingOffLetsGo) {
    const glm::vec2 accelerate = centreOfButton(OnScreenControl::Accelerate);
    const glm::vec2 reverse = centreOfButton(OnScreenControl::Reverse);
    input.touchScreen().fingerDown(1, accelerate);
    world.step(kSettleFrames);
    EXPECT_FLOAT_EQ(vertical(), 1.0f);

    // The finger does not lift in between: its current position decides which button is held, not
    // the one it first went down on.
    input.touchScreen().fingerMoved(1, reverse);
    world.step(kSettleFrames);
    EXPECT_FLOAT_EQ(vertical(), -1.0f) << "sliding onto another button presses it";

    input.touchScreen().fingerMoved(1, TouchInputSystem::kDefaultScreenSize * 0.5f);
    world.step(kSettleFrames);
    EXPECT_FLOAT_EQ(vertical(), 0.0f) << "the middle of the screen holds no button";
    EXPECT_EQ(TouchInput::touchCount(), 1) << "the finger is still down";
}

TEST_F(TouchInputTest, SourcesAddUpClampedAndKeysCombine) {
    input.keyboard().setKeyHeld(Key::RightArrow, true);
    input.touchScreen().fingerDown(1, centreOfButton(OnScreenControl::Left));
    input.touchScreen().fingerDown(2, centreOfButton(OnScreenControl::Brake));
    input.keyboard().setKeyHeld(Key::UpArrow, true);
    // A direct hold is added to the other sources before clamping: 1 from the arrow and 0.5 from
    // here make 1.5, which is cut to 1.
    input.direct().holdAxis(Axis::Vertical, 0.5f);
    world.step(kSettleFrames);
    EXPECT_FLOAT_EQ(horizontal(), 0.0f) << "keyboard right against the left button";
    EXPECT_FLOAT_EQ(vertical(), 1.0f) << "up arrow and a held 0.5 clamp at 1";
    EXPECT_TRUE(brake());

    input.keyboard().setKeyHeld(Key::UpArrow, false);
    // A new hold replaces the earlier one on the same axis. Were they added, 0.5 and -0.25 would
    // leave 0.25 instead of -0.25.
    input.direct().holdAxis(Axis::Vertical, -0.25f);
    world.step(kSettleFrames);
    EXPECT_FLOAT_EQ(vertical(), -0.25f);

    input.touchScreen().fingerUp(2);
    input.direct().holdKey(32, true);
    // One frame is enough here because keys have no travel; only axes need time to settle.
    world.step();
    EXPECT_TRUE(brake()) << "a held key 32 brakes without the button";
}

TEST_F(TouchInputTest, GoingToTheBackgroundLetsGoOfEverythingAtOnce) {
    input.keyboard().setKeyHeld(Key::UpArrow, true);
    input.keyboard().setKeyHeld(Key::Space, true);
    input.touchScreen().fingerDown(1, centreOfButton(OnScreenControl::Left));
    input.direct().holdKey(97, true);
    world.step(kSettleFrames);
    ASSERT_FLOAT_EQ(vertical(), 1.0f);
    ASSERT_FLOAT_EQ(horizontal(), -1.0f);

    // Everything reads as released straight after this call, with no step in between. Ordinary
    // input changes wait for the next frame, and axes would normally take 20 frames to come back
    // from 1.
    world.engine().setApplicationPaused(true);
    EXPECT_FLOAT_EQ(vertical(), 0.0f);
    EXPECT_FLOAT_EQ(horizontal(), 0.0f);
    EXPECT_FALSE(brake());
    EXPECT_FALSE(TouchInput::GetKey(97));

    world.step();
    // The game has already seen this finger begin, so it is told of the end: the touch stays
    // listed for one frame as Canceled and is gone in the next.
    ASSERT_EQ(TouchInput::touchCount(), 1);
    EXPECT_EQ(TouchInput::GetTouch(0).phase, TouchPhase::Canceled);
    world.step();
    EXPECT_EQ(TouchInput::touchCount(), 0);

    // Coming back does not press anything again: the keys went up while away.
    world.engine().setApplicationPaused(false);
    // The test never releases the keys itself, so a press that survived the pause would have time
    // to bring its axis back to full here.
    world.step(kSettleFrames);
    EXPECT_FLOAT_EQ(vertical(), 0.0f);
    EXPECT_FLOAT_EQ(horizontal(), 0.0f);
    EXPECT_FALSE(brake());
}

// The finger goes down and the app pauses before any frame has begun, so the game never saw a
// Began. The finger then vanishes without a Canceled, unlike one that was already listed.
TEST_F(TouchInputTest, AFingerDownButNotYetSeenIsDroppedByAPause) {
    input.touchScreen().fingerDown(1, centreOfButton(OnScreenControl::Accelerate));
    world.engine().setApplicationPaused(true);
    world.step();
    EXPECT_EQ(TouchInput::touchCount(), 0);
    EXPECT_FLOAT_EQ(vertical(), 0.0f) << "the dropped finger must not press its button";
}

TEST_F(TouchInputTest, TouchPhasesAcrossFramesWithDeltas) {
    TouchTracker& screen = input.touchScreen();
    screen.fingerDown(4, {100, 200});
    struct Frame {
        std::function<void()> act;
        TouchPhase phase;
        glm::vec2 position;
        glm::vec2 delta;
    };
    // Each row's act runs just before a step, and the row gives the touch that step must show.
    // Deltas count from the position in the previous frame: (130, 190) less (100, 200) is (30,
    // -10).
    const std::vector<Frame> frames = {
        {[] {}, TouchPhase::Began, {100, 200}, {0, 0}},
        {[] {}, TouchPhase::Stationary, {100, 200}, {0, 0}},
        {[&] { screen.fingerMoved(4, {130, 190}); }, TouchPhase::Moved, {130, 190}, {30, -10}},
        {[&] {
             // Two moves within one frame merge into one Moved at the last position, with the
             // whole way as its delta: (150, 195) less (130, 190) is (20, 5).
             screen.fingerMoved(4, {140, 190});
             screen.fingerMoved(4, {150, 195});
         },
         TouchPhase::Moved, {150, 195}, {20, 5}},
        {[&] { screen.fingerMoved(4, {150, 195}); }, TouchPhase::Stationary, {150, 195}, {0, 0}},
        {[&] {
             // A move and a lift in the same frame show as a single Ended that still carries the
             // move, (5, 0), so the last bit of a swipe is kept.
             screen.fingerMoved(4, {155, 195});
             screen.fingerUp(4);
         },
         TouchPhase::Ended, {155, 195}, {5, 0}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        frames[i].act();
        world.step();
        ASSERT_EQ(TouchInput::touchCount(), 1);
        const Touch touch = TouchInput::GetTouch(0);
        EXPECT_EQ(touch.fingerId, 4);
        EXPECT_EQ(touch.phase, frames[i].phase);
        EXPECT_EQ(touch.position, frames[i].position);
        EXPECT_EQ(touch.deltaPosition, frames[i].delta);
    }
    world.step();
    EXPECT_EQ(TouchInput::touchCount(), 0) << "an ended touch is gone the frame after";

    // The id is free again: a new touch begins with it.
    screen.fingerDown(4, {10, 10});
    world.step();
    ASSERT_EQ(TouchInput::touchCount(), 1);
    EXPECT_EQ(TouchInput::GetTouch(0).phase, TouchPhase::Began);
}

// Both reports arrive before the first step, yet a touch can show only one phase a frame. Began
// comes first and Ended is held back to the next frame, so code that waits for either phase sees
// the tap.
TEST_F(TouchInputTest, ATapBetweenTwoFramesIsNotLost) {
    input.touchScreen().fingerDown(1, {50, 60});
    input.touchScreen().fingerUp(1);
    world.step();
    ASSERT_EQ(TouchInput::touchCount(), 1);
    EXPECT_EQ(TouchInput::GetTouch(0).phase, TouchPhase::Began);
    world.step();
    ASSERT_EQ(TouchInput::touchCount(), 1);
    EXPECT_EQ(TouchInput::GetTouch(0).phase, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(TouchInput::touchCount(), 0);
}

// The ids go down as 9, 3, 5 so that sorting by id would give a different list from the order of
// arrival.
TEST_F(TouchInputTest, FingersAreListedInTheOrderTheyWentDownAndCancelledOnesShowOnce) {
    TouchTracker& screen = input.touchScreen();
    screen.fingerDown(9, {1, 1});
    screen.fingerDown(3, {2, 2});
    world.step();
    screen.fingerCanceled(9);
    screen.fingerDown(5, {3, 3});
    world.step();
    ASSERT_EQ(TouchInput::touchCount(), 3);
    EXPECT_EQ(TouchInput::GetTouch(0).fingerId, 9);
    EXPECT_EQ(TouchInput::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(TouchInput::GetTouch(1).fingerId, 3);
    EXPECT_EQ(TouchInput::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_EQ(TouchInput::GetTouch(2).fingerId, 5);
    EXPECT_EQ(TouchInput::GetTouch(2).phase, TouchPhase::Began);
    world.step();
    // With finger 9 gone, finger 3 moves up from index 1 to 0. An index is good for one frame
    // only; a finger is followed by its fingerId.
    ASSERT_EQ(TouchInput::touchCount(), 2);
    EXPECT_EQ(TouchInput::GetTouch(0).fingerId, 3);
}

TEST_F(TouchInputTest, BadReportsAndQuestionsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Counted before the bad calls, so lines logged while the world was set up do not matter. The
    // comparison below is exact and also covers the frames stepped in between.
    const std::size_t logLines = world.trace("log").size();
    input.touchScreen().fingerDown(1, {nan, 5});
    input.touchScreen().fingerDown(2, {5, 5});
    input.touchScreen().fingerMoved(2, {std::numeric_limits<float>::infinity(), 5});
    input.touchScreen().fingerMoved(77, {1, 1}); // never went down
    input.direct().holdAxis(Axis::Horizontal, nan);
    world.step(kSettleFrames);
    // Only finger 2 is listed: the NaN press never became a touch, and the infinite move left
    // finger 2 at (5, 5) without ending it.
    ASSERT_EQ(TouchInput::touchCount(), 1);
    EXPECT_EQ(TouchInput::GetTouch(0).position, glm::vec2(5, 5));
    EXPECT_FLOAT_EQ(horizontal(), 0.0f);
    EXPECT_EQ(world.trace("log").size(), logLines + 3) << "each refusal is logged";

    // Axis names are matched with their case, and an unknown one throws instead of reading 0, so a
    // misspelt name cannot pass for an axis at rest.
    EXPECT_THROW(TouchInput::GetAxis("horizontal"), std::invalid_argument);
    // One touch is listed, so 0 is the only valid index; the checks take the first index past each
    // end.
    EXPECT_THROW(TouchInput::GetTouch(1), std::out_of_range);
    EXPECT_THROW(TouchInput::GetTouch(-1), std::out_of_range);
}

TEST(TouchInputWithoutSystem, ReadsAtRest) {
    // These three reads run before any world exists, so they have to stay above the line that
    // creates one.
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(TouchInput::GetKey(32));
    EXPECT_EQ(TouchInput::touchCount(), 0);
    engine::TestWorld world;
    EXPECT_EQ(TouchInput::system(), nullptr);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
    // The name is checked even with no system to ask, so a wrong axis name throws here too while a
    // valid one reads 0.
    EXPECT_THROW(TouchInput::GetAxis("Throttle"), std::invalid_argument);
}

TEST(OnScreenControlsLayout, ButtonsLieOnScreenApartFromEachOther) {
    // Landscape, portrait and a wide landscape screen: a layout that fits only one shape would
    // push a button over an edge or onto another.
    for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1280), glm::vec2(2400, 1080)}) {
        SCOPED_TRACE(screen.x);
        const auto layout = OnScreenControls::standardLayout(screen);
        ASSERT_EQ(layout.buttons().size(), 5u);
        for (const OnScreenButton& b : layout.buttons()) {
            EXPECT_GE(b.area.min.x, 0.0f);
            EXPECT_GE(b.area.min.y, 0.0f);
            EXPECT_LE(b.area.max.x, screen.x);
            EXPECT_LE(b.area.max.y, screen.y);
            // Compares addresses, so the loop must go over the layout's own buttons by reference;
            // a copy of a button would never match.
            EXPECT_EQ(layout.buttonAt(centreOf(b)), &b) << "a button's centre belongs to no other button";
        }
    }
    // A width of 0 and a NaN width are tried separately because NaN makes each ordered comparison
    // false, so a plain test for "<= 0" would let it through.
    EXPECT_THROW(OnScreenControls::standardLayout({0, 720}), std::invalid_argument);
    EXPECT_THROW(OnScreenControls::standardLayout({std::nanf(""), 720}), std::invalid_argument);
}

} // namespace
