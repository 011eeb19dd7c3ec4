// The time-trial countdown: its display, its pause, and the loss at zero.
#include "GameSessionScene.h"

using namespace game;

namespace {

// Plays levels in a session and follows the countdown through its remaining seconds, its text, the
// panels and the game status. Time limits are set before play() starts the level, and the second
// argument of play() picks the entry. Frames are then stepped, and a pause, a win or reaching zero
// must stop the countdown from moving on.
class TimerTest : public game::testing::GameSessionTest {
protected:
    Timer& timer() { return *object("Canvas/TimeCounter").getComponent<Timer>(); }
    std::string shown() { return text("Canvas/TimeCounter/Time"); }
};

TEST_F(TimerTest, DisplayTimeShowsWholeMinutesAndSecondsWithAtLeastTwoDigits) {
    play(1, 1);
    struct Case {
        float seconds;
        const char* text;
    };
    // Minutes and seconds are both rounded down, which shows below zero: -0.25 gives -1 and -1,
    // and -61 gives -2 minutes with a remainder of -1. 59.99 stays at 59 instead of rounding up to
    // a minute.
    for (const Case c : {Case{0.0f, "00:00"}, Case{75.5f, "01:15"}, Case{59.99f, "00:59"}, Case{120.0f, "02:00"},
                         Case{3600.0f, "60:00"}, Case{6000.0f, "100:00"}, Case{-0.25f, "-01:-01"},
                         Case{-61.0f, "-02:-01"}, Case{-0.0f, "00:00"}}) {
        timer().DisplayTime(c.seconds);
        EXPECT_EQ(shown(), c.text) << c.seconds;
    }
}

TEST_F(TimerTest, StartsFromTheLevelsLimitWhateverTheMode) {
    play(1, 2);
    world.step();
    EXPECT_TRUE(timer().timerIsRunning);
    EXPECT_EQ(shown(), "01:59") << "120 s less the frames already run";
    EXPECT_NEAR(timer().timeRemaining, 120.0f, 0.1f);
}

TEST_F(TimerTest, PauseFreezesTheCountdownAndResumeGoesOnFromThere) {
    play(1, 1);
    world.step();
    GameController::Instance->Pause();
    const float frozen = timer().timeRemaining;
    world.stepSeconds(5.0f);
    EXPECT_EQ(timer().timeRemaining, frozen);
    GameController::Instance->Resume();
    world.stepSeconds(1.0f);
    EXPECT_NEAR(timer().timeRemaining, frozen - 1.0f, 0.05f);
}

TEST_F(TimerTest, RunningOutEndsTheLevelOnceShowsZeroAndPaysNothing) {
    timeLimits = {0.5f};
    play(1, 1);
    const int32_t before = coins();
    // Stops on the very frame that brings the time to zero or below; the loss is handled one step
    // later, so the panel must still be closed here.
    world.stepUntil([&] { return timer().timeRemaining <= 0.0f; }, 2.0f);
    EXPECT_FALSE(panel(GameController::kGameOverPanel)) << "the frame that reaches zero only subtracts";
    world.step();
    EXPECT_TRUE(panel(GameController::kGameOverPanel));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GameOver);
    EXPECT_FALSE(timer().timerIsRunning);
    EXPECT_EQ(shown(), "00:00");

    // Even back in play the countdown does not end the level again.
    GameController::gameStatus(GameStatus::InGame);
    world.stepSeconds(1.0f);
    EXPECT_EQ(world.trace("level_lost").size(), 1u) << "the level is lost exactly once";
    EXPECT_EQ(shown(), "00:00");
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(world.store().hasKey("M1levelUnlocked1"));
}

TEST_F(TimerTest, AfterAWinTheCountdownStopsWhereItWas) {
    play(1, 1);
    world.step();
    GameController::Instance->DisplayGameWin();
    const float stopped = timer().timeRemaining;
    const std::string display = shown();
    world.stepSeconds(2.0f);
    EXPECT_EQ(timer().timeRemaining, stopped);
    EXPECT_EQ(shown(), display);
}

TEST_F(TimerTest, ALevelWithoutALimitNeverRunsOutAndSaysSoOnce) {
    // Level 3 needs a third entry, past the end of these two. The timer then stays off rather than
    // starting from zero, which would lose the level at once.
    timeLimits = {90.0f, 120.0f};
    play(1, 3);
    world.stepSeconds(15.0f);
    EXPECT_FALSE(timer().timerIsRunning);
    EXPECT_FALSE(panel(GameController::kGameOverPanel));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame);
    EXPECT_EQ(world.logLinesContaining("level 3 has no entry in TimeToCompleteLevel (2 entries)"), 1u);
}

} // namespace
