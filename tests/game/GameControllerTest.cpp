// One play of one level: captions, win sequence, loss, pause, and the buttons that leave.
#include "GameSessionScene.h"

#include "game/analytics/LevelProgressReport.h"

using namespace game;
using packages::enginesound::EngineSound;

namespace {

class GameControllerTest : public game::testing::GameSessionTest {
protected:
    // The scene the loading screen asks for once its wait is over, or empty.
    std::string requestedScene() {
        // Remembers how many requests exist already, so one left by an earlier play is not taken
        // for the new one. It then steps until another appears or 3 seconds pass, and answers with
        // the latest.
        const std::size_t before = world.trace("scene_load_requested").size();
        world.stepUntil([&] { return world.trace("scene_load_requested").size() > before; }, 3.0f);
        const auto requests = world.trace("scene_load_requested");
        return requests.size() > before ? requests.back()["scene"].get<std::string>() : "";
    }
};

// Stands in for the analytics manager: what the session reported, as "<status> <mode><level>".
class RecordingReport : public LevelProgressReport {
public:
    std::vector<std::string> events;
    void LevelStart(const std::string& mode, int32_t levelNo) override { note("Start", mode, levelNo); }
    void LevelComplete(const std::string& mode, int32_t levelNo) override { note("Complete", mode, levelNo); }
    void LevelFail(const std::string& mode, int32_t levelNo) override { note("Fail", mode, levelNo); }

private:
    void note(const char* status, const std::string& mode, int32_t levelNo) {
        events.push_back(std::string(status) + " " + mode + std::to_string(levelNo));
    }
};

TEST_F(GameControllerTest, EachLevelsStartWinAndLossReachTheProgressReportNamedByModeAndLevel) {
    // The report lives in a scene of its own, apart from the session, and the same object collects
    // the events of both plays.
    auto& report = world.emptyScene("Analytics").createObject("Report").addComponent<RecordingReport>();
    play(0, 4);
    enterFinish("World/M0C4/Finish");
    // The win routine takes 2.5 seconds and the completion is reported at its end, so 2.6 is just
    // past it.
    world.stepSeconds(2.6f);
    // The mode number in the name counts from one: mode 0 becomes M1 and mode 1 becomes M2, while
    // the level number is used as it is.
    EXPECT_EQ(report.events, (std::vector<std::string>{"Start M1_LS4", "Complete M1_LS4"}));

    report.events.clear();
    play(1, 3);
    session->DisplayGameOver();
    EXPECT_EQ(report.events, (std::vector<std::string>{"Start M2_LS3", "Fail M2_LS3"}));

    world.engine().destroy(report.sceneObject());
    // Lets the destruction go through before the next session starts and would look for a report.
    world.step();
    play(0, 1);
    session->DisplayGameWin(); // a report that is gone is skipped
    EXPECT_TRUE(panel(GameController::kWinPanel));
}

TEST_F(GameControllerTest, CaptionsAndCountdownFollowTheModeKind) {
    play(0, 3);
    EXPECT_EQ(text("Canvas/LevelText"), "Level 3");
    EXPECT_EQ(text("Canvas/ModeName"), "CareerMode");
    EXPECT_FALSE(active("Canvas/TimeCounter"));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame);
}

TEST_F(GameControllerTest, ATimeTrialShowsTheCountdownAndAnyOtherKindLeavesBothAlone) {
    play(1, 2);
    EXPECT_EQ(text("Canvas/ModeName"), "TimeTrialMode");
    EXPECT_TRUE(active("Canvas/TimeCounter"));

    // The mode table is changed between two plays and the statics are reset, so the second play
    // starts from the new table. A kind of "None" gives an empty caption and does not touch the
    // countdown object.
    modes[0].kind = "None";
    GameWorldTest::resetStatics();
    play(0, 1);
    EXPECT_EQ(text("Canvas/ModeName"), "");
    EXPECT_FALSE(active("Canvas/TimeCounter")) << "left as the scene has it";
}

TEST_F(GameControllerTest, EveryStartWritesFirstTimeAndResetsAnEndedSession) {
    // Any value other than 1 would do here: it shows that the start overwrites the key instead of
    // filling it in only when it is missing.
    world.store().setInt("FirstTime", 7);
    // The status is static, so an ended session would carry over into the next play if the start
    // did not set it again.
    GameController::gameStatus(GameStatus::GameOver);
    play(0, 1);
    EXPECT_EQ(world.store().getInt("FirstTime", 0), 1);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame);
}

TEST_F(GameControllerTest, TheFinishStopsTheVehicleAndTheWinRoutinePaysAfterTwoAndAHalfSeconds) {
    play(0, 4);
    const int32_t before = coins();
    enterFinish("World/M0C4/Finish");
    // The vehicle is stopped at the moment of entry, by making its body kinematic, while the
    // reward waits for the routine.
    EXPECT_TRUE(object("Van").getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(active("World/M0C4/Finish")) << "the finish fires once per level";
    const engine::SceneObject* effect = scene->find("Effect (Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), glm::vec3(10, 0, 5));
    EXPECT_NEAR(effect->transform().localEulerAngles().x, 270.0f, 1e-3f);

    // The times add up to 0.45, 0.55, 2.45 and 2.55 seconds after the entry, so each pair lies
    // just before and just after one step of the routine, at 0.5 and at 2.5 seconds.
    world.stepSeconds(0.45f);
    EXPECT_FALSE(active("Canvas/Winner"));
    EXPECT_EQ(object("WinSounds").getComponent<engine::AudioSource>()->clip, "") << "no win sound yet";
    world.stepSeconds(0.1f);
    EXPECT_TRUE(active("Canvas/Winner")) << "the winner banner shows at 0.5 s";
    const std::string clip = object("WinSounds").getComponent<engine::AudioSource>()->clip;
    // The clip is one of three, so the test accepts any of them and does not depend on the choice.
    EXPECT_TRUE(clip == "sfx/win_a" || clip == "sfx/win_b" || clip == "sfx/win_c") << clip;
    world.stepSeconds(1.9f);
    EXPECT_FALSE(panel(GameController::kWinPanel));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame) << "the session stays in play during the routine";

    world.stepSeconds(0.1f);
    EXPECT_TRUE(panel(GameController::kWinPanel));
    EXPECT_FALSE(active("Canvas/Winner"));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GameOver);
    // Levels count from 1 and the reward table from 0, so level 4 takes element 3.
    EXPECT_EQ(coins(), before + 400) << "element 3 of the first mode's rewards";
    EXPECT_EQ(world.store().getInt("M0levelUnlocked4", 0), 1);
    EXPECT_FALSE(engineSoundOn());
    const auto won = world.trace("level_won");
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0]["mode"], 0);
    EXPECT_EQ(won[0]["level"], 4);
    EXPECT_EQ(won[0]["reward"], 400);
}

TEST_F(GameControllerTest, OnlyTheFirstEntryOfAnActiveFinishCounts) {
    play(0, 1);
    const int32_t before = coins();
    enterFinish("World/M0C1/Finish");
    // The first entry switched the finish object off, so this one must not start a second routine,
    // which would pay and record again.
    enterFinish("World/M0C1/Finish");
    engine::SceneObject& stranger = scene->createObject("Ramp");
    // A trigger on an object that is no finish has to be ignored by the vehicle's side too.
    const std::vector<engine::TriggerEntry> other{{{&object("Van"), &object("Van")}, {&stranger, {}}}};
    engine::ContactDispatch::triggers(other);
    world.stepSeconds(3.0f);
    EXPECT_EQ(coins(), before + 100) << "paid once";
    EXPECT_EQ(world.store().getInt("M0levelUnlocked1", 0), 1) << "recorded once";
    std::size_t effects = 0;
    // Adds one for each root object that is a copy of the effect; a second routine would leave
    // two.
    for (const engine::SceneObject* root : scene->roots()) effects += root->name() == "Effect (Clone)";
    EXPECT_EQ(effects, 1u);
}

TEST_F(GameControllerTest, RemovingTheVehicleDuringTheWinRoutineEndsItWithoutAWin) {
    play(0, 1);
    const int32_t before = coins();
    enterFinish("World/M0C1/Finish");
    world.stepSeconds(1.0f);
    // The vehicle goes at 1 second, in the middle of the routine. The 3 seconds that follow reach
    // well past the point where the win would have come.
    world.engine().destroy(object("Van"));
    world.stepSeconds(3.0f);
    EXPECT_FALSE(panel(GameController::kWinPanel));
    EXPECT_EQ(coins(), before);
    // Ending the routine early does not end the session: neither a win nor a loss is set.
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame);
    EXPECT_TRUE(world.trace("level_won").empty());
}

TEST_F(GameControllerTest, TheClockRunningOutDuringTheWinRoutineLosesFirstThenStillWins) {
    // Has to be set before play, which builds the level with it. The finish is entered at 0.5 s,
    // the clock runs out at 1.0 s and the routine ends at about 3.0 s, so the checks at 1.2 s and
    // 3.2 s see the loss alone and then both.
    timeLimits = {1.0f};
    play(1, 1);
    const int32_t before = coins();
    world.stepSeconds(0.5f);
    enterFinish("World/M1C1/Finish");
    world.stepSeconds(0.7f);
    EXPECT_TRUE(panel(GameController::kGameOverPanel)) << "the countdown ends the level first";
    EXPECT_FALSE(panel(GameController::kWinPanel));
    EXPECT_EQ(coins(), before);
    world.stepSeconds(2.0f);
    EXPECT_TRUE(panel(GameController::kWinPanel)) << "the routine still ends in a win";
    // The win does not hide the panel of the loss, so both are showing.
    EXPECT_TRUE(panel(GameController::kGameOverPanel));
    EXPECT_EQ(coins(), before + 10);
    EXPECT_EQ(world.store().getInt("M1levelUnlocked1", 0), 1);
    std::vector<std::string> ends;
    // Reads the whole trace and not one kind at a time, because the order of the two events is
    // what matters.
    for (const auto& e : world.engine().trace().events())
        if (e["kind"] == "level_won" || e["kind"] == "level_lost") ends.push_back(e["kind"]);
    EXPECT_EQ(ends, (std::vector<std::string>{"level_lost", "level_won"}));
}

TEST_F(GameControllerTest, PauseFreezesTheSessionAndResumeRestoresIt) {
    play(1, 1);
    EXPECT_FALSE(EngineSound::shouldSkipUpdate()) << "in play the engine note follows";
    session->Pause();
    EXPECT_EQ(GameController::gameStatus(), GameStatus::Pause);
    EXPECT_TRUE(EngineSound::shouldSkipUpdate());
    EXPECT_FALSE(engineSoundOn());
    EXPECT_TRUE(panel(GameController::kPausePanel));
    // Pausing hides this panel and resuming does not bring it back, as the last check shows.
    EXPECT_FALSE(panel(GameController::kHiddenWhilePausedPanel));

    session->Resume();
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame);
    EXPECT_FALSE(EngineSound::shouldSkipUpdate());
    EXPECT_TRUE(engineSoundOn());
    EXPECT_FALSE(panel(GameController::kPausePanel));
    EXPECT_FALSE(panel(GameController::kHiddenWhilePausedPanel)) << "left as it is";
}

TEST_F(GameControllerTest, ResumeWhenNotPausedOnlyHidesThePausePanel) {
    play(0, 1);
    session->DisplayGameOver();
    // The panel is switched on by hand, since the game is over and not paused. Resume has to hide
    // it without returning an ended session to play or turning the engine sound on.
    object("Canvas/Pause").setActive(true);
    session->Resume();
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GameOver);
    EXPECT_FALSE(engineSoundOn());
    EXPECT_FALSE(panel(GameController::kPausePanel));
    EXPECT_TRUE(EngineSound::shouldSkipUpdate()) << "an ended session keeps the note still";
}

TEST_F(GameControllerTest, LosingPaysNothingAndRecordsNothing) {
    play(0, 2);
    const int32_t before = coins();
    session->DisplayGameOver();
    EXPECT_TRUE(panel(GameController::kGameOverPanel));
    EXPECT_FALSE(panel(GameController::kWinPanel));
    EXPECT_EQ(GameController::gameStatus(), GameStatus::GameOver);
    EXPECT_FALSE(engineSoundOn());
    EXPECT_EQ(coins(), before);
    // Checks that the key is missing, which is stricter than reading a count of 0.
    EXPECT_FALSE(world.store().hasKey("M0levelUnlocked2"));
}

TEST_F(GameControllerTest, NextGoesOnWithinTheModeAndWrapsAfterItsLastLevel) {
    struct Case {
        int32_t mode;
        int32_t from;
        int32_t to;
    };
    play(0, 1);
    // Mode 0 has five levels and mode 1 has three, so 5 and 3 wrap to 1. Numbers outside the
    // table, below or above it, also lead to 1. INT32_MAX is there because adding one to it would
    // overflow.
    for (const Case c : {Case{0, 3, 4}, Case{0, 4, 5}, Case{0, 5, 1}, Case{1, 3, 1}, Case{0, 0, 1}, Case{0, 9, 1},
                         Case{0, -4, 1}, Case{0, INT32_MAX, 1}}) {
        DataController::lastSelectedGameMode(c.mode);
        ApplicationController::SelectedLevel = c.from;
        session->Next();
        EXPECT_EQ(ApplicationController::SelectedLevel, c.to) << c.mode << ": " << c.from;
        EXPECT_EQ(DataController::lastSelectedLevel(), c.to) << c.mode << ": " << c.from;
    }
    // Next only asks the loading screen to load, so the request itself turns up after a wait.
    EXPECT_EQ(requestedScene(), "GamePlay");
}

TEST_F(GameControllerTest, TheLeavingButtonsLoadTheirScenesThroughTheLoadingScreen) {
    struct Case {
        void (GameController::*button)();
        const char* scene;
    };
    // Each case starts a fresh play, because the button before it has already begun leaving the
    // scene.
    for (const Case c : {Case{&GameController::Restart, "GamePlay"}, Case{&GameController::Home, "MainMenu"},
                         Case{&GameController::Next, "GamePlay"}}) {
        play(0, 2);
        (session->*c.button)();
        EXPECT_TRUE(active("Canvas/Loading/Container")) << c.scene;
        EXPECT_EQ(requestedScene(), c.scene);
    }
}

TEST_F(GameControllerTest, SkipLevelWithoutAnAdManagerDoesNothing) {
    play(0, 2);
    // Without an ad manager the call stops before it changes anything: no flag, no loading screen,
    // no change of level and no unlock.
    session->SkipLevel();
    EXPECT_FALSE(session->isSkipLevel);
    EXPECT_FALSE(active("Canvas/Loading/Container"));
    EXPECT_EQ(ApplicationController::SelectedLevel, 2);
    EXPECT_FALSE(world.store().hasKey("M0levelUnlocked2"));
}

TEST_F(GameControllerTest, AWinPastTheRewardTableStillRecordsTheLevelAndSaysSoOnce) {
    play(0, 1);
    // Changed after the start, because the win reads the selected level when it happens. Level 6
    // would need element 5, and the table ends at element 4.
    ApplicationController::SelectedLevel = 6;
    const int32_t before = coins();
    session->DisplayGameWin();
    session->DisplayGameWin();
    EXPECT_EQ(coins(), before);
    // Both wins are recorded although neither pays, while the log line about the missing entry
    // appears a single time.
    EXPECT_EQ(world.store().getInt("M0levelUnlocked6", 0), 2);
    EXPECT_EQ(world.logLinesContaining("level 6 has no entry in LevelReward (5 entries); skipped"), 1u);
    EXPECT_TRUE(panel(GameController::kWinPanel));
}

TEST_F(GameControllerTest, WithoutItsReferencesEveryButtonStillRunsAndEachGapIsLoggedOnce) {
    // The session gets one panel and nothing else, so each button meets references that are not
    // set and panel numbers past the end of the list.
    world.sceneFromJson(R"({"objects": [{"name": "Store", "components": [{"type": "DataController"}]},
        {"name": "Session", "components": [{"type": "GameController", "fields": {"_GamePlayCanvas": ["@Win"]}}]},
        {"name": "Win", "active": false}]})",
                        "GamePlay");
    // Chosen before the first step, so the session starts with a known level even without a level
    // table.
    ApplicationController::SelectedLevel = 1;
    world.step();
    GameController& bare = *GameController::Instance;
    // The second round meets the same gaps again, which is what shows that each one is logged once
    // and not at every press.
    for (int round = 0; round < 2; ++round) {
        bare.Pause();
        bare.Resume();
        bare.DisplayGameOver();
        bare.DisplayGameWin();
        bare.Restart();
        bare.Next();
        world.step();
    }
    EXPECT_TRUE(bare._GamePlayCanvas[0]->activeSelf()) << "the panel that exists is shown";
    // One win per round, two rounds.
    EXPECT_EQ(world.store().getInt("M0levelUnlocked1", 0), 2) << "the win is recorded without a level table";
    // Next is pressed in each round, and from level 1 it wraps straight back to 1.
    EXPECT_EQ(ApplicationController::SelectedLevel, 1) << "without a table only level 1 is known";
    EXPECT_EQ(world.logLinesContaining("GameController on Session: levelManager is not set"), 1u);
    EXPECT_EQ(world.logLinesContaining("GameController on Session: loadingController is not set"), 1u);
    EXPECT_EQ(world.logLinesContaining("has no panel 2 (1 panels)"), 1u);
    EXPECT_EQ(world.logLinesContaining("has no panel 3 (1 panels)"), 1u);
    EXPECT_EQ(world.logLinesContaining("no engine-sound driver"), 1u);
    EXPECT_EQ(world.logLinesContaining("winnerStatus is not set"), 1u);
}

TEST_F(GameControllerTest, TheEngineSoundHookLeavesWithTheLiveSessionOnly) {
    play(0, 1);
    // play replaces the session pointer, so the earlier one is kept here to destroy it later.
    GameController* older = session;
    play(0, 1);
    // Without parentheses this asks whether a hook is set at all; the pause tests call it to get
    // its answer.
    EXPECT_TRUE(EngineSound::shouldSkipUpdate);
    world.engine().destroy(older->sceneObject());
    world.step();
    EXPECT_TRUE(EngineSound::shouldSkipUpdate) << "an older session leaving keeps the live one's hook";
    world.engine().destroy(session->sceneObject());
    world.step();
    // Once the live session is gone its hook must be gone too, or the engine sound would go on
    // calling into a destroyed session's rule.
    EXPECT_FALSE(EngineSound::shouldSkipUpdate);
}

} // namespace
