// Scenario conditions on where objects are and how they move, on a real physics world.
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using Json = nlohmann::json;

namespace {

// A crate dropped from 5 m onto a floor; a post standing, a post on its side.
constexpr const char* kScene = R"({"objects": [
    {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"name": "Crate", "transform": {"position": [0, 5, 0]},
     "components": [{"type": "Rigidbody", "fields": {"mass": 10}}, {"type": "BoxCollider"}]},
    {"name": "Post", "transform": {"position": [5, 0, 0]}},
    {"name": "Fallen", "transform": {"position": [8, 0, 0], "rotation": [0, 0, 90]}}
]})";

// Each test has its own world with the scene loaded afresh, so a crate that fell in one test is
// back at 5 m in the next.
class MotionConditionsTest : public ::testing::Test {
protected:
    MotionConditionsTest() { world.sceneFromJson(kScene); }

    // Plays the steps as one scenario and returns an empty string on a pass, otherwise the
    // failure's message. Only a scenario refused by load() gets the "not loaded: " prefix. The
    // frame limit ends the loop for a scenario that never finishes.
    std::string run(const Json& steps) {
        ScenarioRunner runner(world.engine());
        if (!runner.load(Json{{"steps", steps}})) return "not loaded: " + runner.failure()->message;
        for (int frame = 0; frame < 2000 && !runner.done(); ++frame) {
            // Advancing before the first physics step lets a leading expect see the scene as
            // loaded.
            runner.advance();
            if (!runner.done()) world.step();
        }
        return runner.passed() ? "" : runner.failure()->message;
    }
    TestWorld world;
};

TEST_F(MotionConditionsTest, AFallingCrateIsSeenMovingThenRestingOnTheFloor) {
    // The floor's centre is at -0.5 and its top at 0, so a crate one metre high rests 1.0 from
    // that centre, inside the 1.1. The speed bound keeps the wait going while the crate is near
    // but still falling.
    EXPECT_EQ(run(Json::parse(R"([
        {"expect": {"speed": {"object": "Crate", "below": 0.01}, "near": {"object": "Crate", "to": [0, 5, 0], "within": 0.01}}},
        {"waitFor": {"speed": {"object": "Crate", "above": 3}}, "timeout": 2},
        {"waitFor": {"near": {"object": "Crate", "to": "Floor", "within": 1.1}, "speed": {"object": "Crate", "below": 0.05}}, "timeout": 5},
        {"expect": {"upright": {"Crate": true, "Post": true, "Fallen": false}}}
    ])")),
              "");
}

TEST_F(MotionConditionsTest, UnmetConditionsSayWhereThingsAre) {
    struct Case {
        const char* condition;
        const char* message;
    };
    // Post stands at x = 5 and Fallen at x = 8, hence the 3.00 m. Messages are matched as
    // substrings, so the upright case can leave out the axis values.
    for (const Case& c : {Case{R"({"near": {"object": "Post", "to": "Fallen", "within": 1}})",
                               "'Post' at [5.00, 0.00, 0.00] is 3.00 m from [8.00, 0.00, 0.00], not within 1"},
                          Case{R"({"speed": {"object": "Post", "above": 1}})", "'Post' has no physics body"},
                          Case{R"({"upright": {"Fallen": true}})", "'Fallen' has its up axis at"},
                          Case{R"({"near": {"object": "Nobody", "to": [0, 0, 0], "within": 1}})",
                               "no object 'Nobody' in the loaded scenes"}}) {
        SCOPED_TRACE(c.condition);
        EXPECT_THAT(run(Json::array({{{"expect", Json::parse(c.condition)}}})), ::testing::HasSubstr(c.message));
    }
}

TEST_F(MotionConditionsTest, MalformedConditionsFailBeforeAnyStep) {
    // In turn: a point of two coordinates, a negative distance, a speed without a bound, an
    // unknown bound, and a number in place of a boolean.
    for (const char* condition : {R"({"near": {"object": "Crate", "to": [0, 0], "within": 1}})",
                                  R"({"near": {"object": "Crate", "to": "Floor", "within": -1}})",
                                  R"({"speed": {"object": "Crate"}})", R"({"speed": {"object": "Crate", "over": 3}})",
                                  R"({"upright": {"Crate": 1}})"}) {
        SCOPED_TRACE(condition);
        EXPECT_THAT(run(Json::array({{{"expect", Json::parse(condition)}}})), ::testing::StartsWith("not loaded"));
    }
}

} // namespace
