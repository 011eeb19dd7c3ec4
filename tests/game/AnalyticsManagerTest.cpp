// The analytics manager in the real gameplay scene: the session's level start, win and loss
// reach it and become progression events in the data directory's event file and the trace.
#include "GamePlaySession.h"

#include "game/analytics/AnalyticsManager.h"
#include "packages/analytics/Analytics.h"

#include <fstream>
#include <string>
#include <vector>

using namespace game;

namespace {

// Modes count from 0 but are reported from 1, so mode 1 at level 3 becomes M2_LS3; the level
// number goes in as it is.
constexpr int32_t kTimeTrial = 1;

// Reads the same events from two places, the file and the trace, in one text form, so both can be
// compared with a single expected list.
class AnalyticsManagerTest : public game::testing::GamePlaySessionTest {
protected:
    // The file's progression events, as "<status> <id>".
    std::vector<std::string> progressionLines() const {
        std::vector<std::string> found;
        std::ifstream in(world.dataDir() / packages::analytics::Analytics::kFileName);
        // The file holds one JSON object per line. A missing file gives an empty list, while a
        // malformed line throws and fails the test.
        for (std::string line; std::getline(in, line);) {
            const auto event = nlohmann::json::parse(line);
            if (event["event"] == "progression") found.push_back(event["status"].get<std::string>() + " " + event["id"].get<std::string>());
        }
        return found;
    }
    std::vector<std::string> tracedProgression() const {
        std::vector<std::string> found;
        for (const auto& event : world.trace("analytics_event"))
            if (event["event"] == "progression") found.push_back(event["status"].get<std::string>() + " " + event["id"].get<std::string>());
        return found;
    }
};

TEST_F(AnalyticsManagerTest, WinningLevelThreeOfTheSecondModeReportsItsStartAndCompletionAsM2_LS3) {
    play(kTimeTrial, 3);
    ASSERT_NE(AnalyticsManager::Instance.get(), nullptr) << "the gameplay scene carries the manager";
    // LevelProgressReport has an Instance of its own; both must lead to the same object.
    EXPECT_EQ(dynamic_cast<AnalyticsManager*>(LevelProgressReport::Instance.get()), AnalyticsManager::Instance.get());
    moveIntoFinish();
    world.stepSeconds(2.6f);
    ASSERT_EQ(outcomes("level_won"), 1u);

    // The comparison is exact, so a doubled report or one in the wrong order fails too.
    const std::vector<std::string> expected{"Start M2_LS3", "Complete M2_LS3"};
    EXPECT_EQ(progressionLines(), expected);
    EXPECT_EQ(tracedProgression(), expected);
}

TEST_F(AnalyticsManagerTest, LosingLevelThreeOfTheSecondModeReportsItsFailureAsM2_LS3) {
    play(kTimeTrial, 3);
    // Half a second left and two seconds of stepping make the timer run out, so the level is lost
    // without driving.
    Timer::Instance->timeRemaining = 0.5f;
    world.stepSeconds(2.0f);
    ASSERT_EQ(outcomes("level_lost"), 1u);

    const std::vector<std::string> expected{"Start M2_LS3", "Fail M2_LS3"};
    EXPECT_EQ(progressionLines(), expected);
    EXPECT_EQ(tracedProgression(), expected);
}

TEST_F(AnalyticsManagerTest, ASecondManagerTakesOverTheReportsAndInitializesTheSdkAgain) {
    play(kTimeTrial, 3);
    ASSERT_NE(dynamic_cast<AnalyticsManager*>(AnalyticsManager::Instance.get()), nullptr);
    EXPECT_EQ(world.trace("analytics_event").front()["event"], "initialize");
    // The second manager takes both instances as soon as it is added, before a frame runs; its
    // initialize event is counted after the step.
    auto& second = world.emptyScene("Later").createObject("Analytics").addComponent<AnalyticsManager>();
    second.showDebugs = true;
    EXPECT_EQ(AnalyticsManager::Instance.get(), &second);
    EXPECT_EQ(LevelProgressReport::Instance.get(), &second);
    world.step();

    std::size_t initialized = 0;
    for (const auto& event : world.trace("analytics_event")) initialized += event["event"] == "initialize";
    EXPECT_EQ(initialized, 2u);
    moveIntoFinish();
    world.stepSeconds(2.6f);
    EXPECT_EQ(world.logLinesContaining("CompleteM2_LS3"), 1u) << "the newer manager, with its debug lines, sent it";
}

TEST_F(AnalyticsManagerTest, TheDesignEventIsSentAndLoggedAsABoughtItemOnlyWithDebugLines) {
    // No frame is stepped in this test, and the trace must hold just the two design events, with
    // no initialize among them.
    auto& manager = world.emptyScene().createObject("Analytics").addComponent<AnalyticsManager>();
    manager.CustomAnalyticsEvent("Truck_02");
    // The event itself is sent all the same: it is the first of the two traced below.
    EXPECT_EQ(world.logLinesContaining("Bought Item"), 0u);
    manager.showDebugs = true;
    manager.CustomAnalyticsEvent("Truck_03");
    EXPECT_EQ(world.logLinesContaining("Bought Item: Truck_03"), 1u);
    const auto traced = world.trace("analytics_event");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[1]["event"], "design");
    EXPECT_EQ(traced[1]["id"], "Truck_03");
}

} // namespace
