// The scenario verbs hold and touch, run by a ScenarioRunner against a test world whose
// probe reads the input the way the game's controls do.
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/TestWorld.h"
#include "packages/Packages.h"
#include "packages/touchinput/TouchInput.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace packages::touchinput;
using Json = nlohmann::json;

namespace {

// Reads the input every frame, as a vehicle controller would.
class InputProbe : public engine::Component {
public:
    float horizontal = 0.0f;
    float vertical = 0.0f;
    bool brake = false;
    // Grows by one in each update that finds the brake held and is not reset, so its total tells
    // how many frames a hold lasted. The three fields above hold only the latest frame's reading.
    int32_t brakeFrames = 0;
    // Collects the touches of one frame after another, so a one-finger gesture leaves its phases
    // here in the order they were played. It is not registered below; tests read it through the
    // probe pointer.
    std::vector<Touch> seen;

    // Expect steps look fields up by type and name, so a field that a scenario checks has to be
    // registered here under the name the JSON uses.
    static void describe(engine::TypeBuilder<InputProbe>& b) {
        b.runtime("horizontal", &InputProbe::horizontal)
            .runtime("vertical", &InputProbe::vertical)
            .runtime("brake", &InputProbe::brake)
            .runtime("brakeFrames", &InputProbe::brakeFrames);
    }

    void update() override {
        horizontal = TouchInput::GetAxis("Horizontal");
        vertical = TouchInput::GetAxis("Vertical");
        // Key code 32 is what a hold step writes as "key32".
        brake = TouchInput::GetKey(32);
        if (brake) ++brakeFrames;
        for (const Touch& t : TouchInput::touches()) seen.push_back(t);
    }
};

// Keeps a refused scenario apart from a failed one: loaded is false when the steps were turned
// down up front, while loaded true with passed false means they ran and failed. The message is the
// runner's failure text and stays empty when there is none.
struct Outcome {
    bool loaded = false;
    bool passed = false;
    std::string message;
};

// Members are built in the order they are declared: the world, then the input system added to its
// engine, and only then the constructor body that loads the probe's scene. Moving input above
// world would use a world that does not exist yet. The driveTo tests load a second scene, "Yard",
// and go on reading probe, so they rely on the first scene staying loaded.
class InputStepsTest : public ::testing::Test {
protected:
    InputStepsTest() {
        world.sceneFromJson(R"({"objects": [{"name": "Probe", "components": [{"type": "InputProbe"}]}]})");
        probe = world.engine().findFirst<InputProbe>();
    }

    // Runs the scenario to its end; between is called at every frame boundary.
    Outcome run(const Json& steps, const std::function<void(int frame)>& between = {}) {
        // Each call gets a new runner, so a table test can play many scenarios against one world.
        // The probe is shared, though: its counts and recorded touches carry over from one run to
        // the next.
        engine::ScenarioRunner runner(world.engine());
        packages::addPackageSteps(runner, world.engine());
        Outcome outcome;
        // The inner pair starts with a string, so nlohmann::json builds the object {"steps":
        // [...]} here and not a nested array.
        outcome.loaded = runner.load(Json{{"steps", steps}});
        // The cap of 3000 frames, 50 s at 60 frames a second, turns a scenario that never ends
        // into a failed check below instead of a hanging test.
        for (int frame = 0; frame < 3000 && !runner.done(); ++frame) {
            // Called before this frame's advance and step, so it sees the probe as the previous
            // step left it: at frame 20 the probe has been updated 20 times in this run.
            if (between) between(frame);
            runner.advance();
            // The advance that ends the scenario is not followed by a step, so the probe keeps the
            // readings of the last stepped frame. A test that wants to see the input let go must
            // end with a wait or step the world itself.
            if (!runner.done()) world.step();
        }
        EXPECT_TRUE(runner.done());
        outcome.passed = runner.passed();
        if (runner.failure()) outcome.message = runner.failure()->message;
        return outcome;
    }

    // Static because the initializer of world calls it while the fixture is still being built.
    // InputProbe has to be registered here, before the constructor loads a scene that names the
    // type.
    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.registerTypes = [](engine::TypeRegistry& t) { t.add<InputProbe>("InputProbe"); };
        return o;
    }

    engine::TestWorld world{options()};
    TouchInputSystem& input = world.engine().add<TouchInputSystem>();
    InputProbe* probe = nullptr;
};

TEST_F(InputStepsTest, HoldKeepsAxesAndKeysDownForItsSecondsThenLetsGo) {
    // An axis travels 3 a second, so Vertical needs 20 frames to reach 1 and Horizontal 10 to
    // reach -0.5, well within the 2 s. The wait of 0.5 s is 30 frames, enough for both to come
    // back to exactly 0.
    const Outcome outcome = run(Json::parse(R"([
        {"hold": {"Vertical": 1, "Horizontal": -0.5, "key32": true}, "seconds": 2},
        {"expect": {"field": {"type": "InputProbe", "name": "vertical", "equals": 1}}},
        {"expect": {"field": {"type": "InputProbe", "name": "horizontal", "equals": -0.5}}},
        {"expect": {"field": {"type": "InputProbe", "name": "brakeFrames", "equals": 120}}},
        {"wait": 0.5},
        {"expect": {"field": {"type": "InputProbe", "name": "vertical", "equals": 0}}},
        {"expect": {"field": {"type": "InputProbe", "name": "horizontal", "equals": 0}}},
        {"expect": {"field": {"type": "InputProbe", "name": "brake", "equals": false}}}
    ])"));
    EXPECT_TRUE(outcome.passed) << outcome.message;
    EXPECT_EQ(probe->brakeFrames, 120) << "2 s at 60 frames a second, no more";
}

TEST_F(InputStepsTest, HoldPicksUpAgainAfterAnAppPause) {
    std::vector<bool> brakeSeen;
    const Outcome outcome = run(Json::parse(R"([{"hold": {"key32": true}, "seconds": 1}])"), [&](int frame) {
        // The pause is set before this frame's step, but the probe changes only in its update, so
        // entry 20 still shows the reading of step 19 and entry 21 is the first to show the
        // release. In the same way entry 30 is read before the resumed app has stepped.
        if (frame == 20) world.engine().setApplicationPaused(true);
        if (frame == 30) world.engine().setApplicationPaused(false);
        brakeSeen.push_back(probe->brake);
    });
    ASSERT_TRUE(outcome.passed) << outcome.message;
    // Guards the indexing below: a run that ended early would leave too few entries.
    ASSERT_GT(brakeSeen.size(), 40u);
    EXPECT_TRUE(brakeSeen[20]);
    EXPECT_FALSE(brakeSeen[21]) << "the pause let go";
    EXPECT_FALSE(brakeSeen[30]);
    EXPECT_TRUE(brakeSeen[32]) << "held again once the app is back";
}

TEST_F(InputStepsTest, TouchPlaysItsPhasesOneAFrameOnTheButtons) {
    // The expected 0.15 is three frames of axis travel at 3 a second: 3 x 3/60. The closing wait
    // keeps the world stepping, since run() stops stepping once the scenario is done and the probe
    // would miss touches not yet delivered.
    const Outcome outcome = run(Json::parse(R"([
        {"touch": [{"phase": "Began", "at": [1180, 80]}, {"phase": "Stationary"},
                   {"phase": "Moved", "at": [1190, 90]}, {"phase": "Ended"}], "finger": 3},
        {"name": "three frames on the accelerate button of the standard layout",
         "expect": {"field": {"type": "InputProbe", "name": "vertical", "equals": 0.15}}},
        {"wait": 0.1}
    ])"));
    ASSERT_TRUE(outcome.passed) << outcome.message;
    ASSERT_EQ(probe->seen.size(), 4u);
    const std::vector<TouchPhase> phases = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                            TouchPhase::Ended};
    for (std::size_t i = 0; i < phases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probe->seen[i].phase, phases[i]);
        EXPECT_EQ(probe->seen[i].fingerId, 3);
    }
    // The move from (1180, 80) to (1190, 90) gives a delta of (10, 10). Ended carries no "at", so
    // the finger lifts from where the move left it.
    EXPECT_EQ(probe->seen[2].deltaPosition, glm::vec2(10, 10));
    EXPECT_EQ(probe->seen[3].position, glm::vec2(1190, 90));
}

TEST_F(InputStepsTest, MalformedStepsFailBeforeAnythingRuns) {
    struct Case {
        const char* step;
        const char* failure;
    };
    // Each failure is a fragment looked for in the message, so wording around it may change.
    // Entries and elements count from 0: "at: element 1" is the "x" in [1, "x"]. "seconds" may be
    // 0, while "speed", "radius" and "timeout" must be above it.
    const std::vector<Case> cases = {
        {R"({"hold": {"Vertical": 1}})", R"(needs "seconds")"},
        {R"({"hold": {"Vertical": 1.5}, "seconds": 1})", "'Vertical' takes a number from -1 to 1"},
        {R"({"hold": {"Throttle": 1}, "seconds": 1})", "unknown input 'Throttle'"},
        {R"({"hold": {"key": true}, "seconds": 1})", "unknown input 'key'"},
        {R"({"hold": {"key-1": true}, "seconds": 1})", "unknown input 'key-1'"},
        {R"({"hold": {"key32": 1}, "seconds": 1})", "'key32' takes true or false"},
        {R"({"hold": {}, "seconds": 1})", "takes an object of axes and keys"},
        {R"({"hold": {"Vertical": 1}, "seconds": -1})", "\"seconds\" takes a number >= 0"},
        {R"({"hold": {"Vertical": 1}, "seconds": 1, "timeout": 2})", "unknown key 'timeout'"},
        {R"({"touch": {"phase": "Began"}})", "takes an array"},
        {R"({"touch": [{"phase": "Began", "at": [1, 1]}]})", "at least a Began and an Ended"},
        {R"({"touch": [{"phase": "Moved", "at": [1, 1]}, {"phase": "Ended"}]})", "entry 0: only the first entry is Began"},
        {R"({"touch": [{"phase": "Began", "at": [1, 1]}, {"phase": "Began", "at": [1, 1]}, {"phase": "Ended"}]})",
         "entry 1: only the first entry is Began"},
        {R"({"touch": [{"phase": "Began", "at": [1, 1]}, {"phase": "Ended"}, {"phase": "Ended"}]})",
         "entry 1: only the last entry is Ended or Canceled"},
        {R"({"touch": [{"phase": "Began", "at": [1, 1]}, {"phase": "Stationary"}]})",
         "entry 1: only the last entry is Ended or Canceled"},
        {R"({"touch": [{"phase": "Began"}, {"phase": "Ended"}]})", "entry 0: Began needs \"at\""},
        {R"({"touch": [{"phase": "Began", "at": [1, 1]}, {"phase": "Ended", "at": [2, 2]}]})",
         "entry 1: Ended keeps the finger where it is"},
        {R"({"touch": [{"phase": "Began", "at": [1, "x"]}, {"phase": "Ended"}]})", "entry 0: at: element 1"},
        {R"({"touch": [{"phase": "Tapped", "at": [1, 1]}, {"phase": "Ended"}]})", "entry 0: phase: 'Tapped'"},
        {R"({"touch": [{"phase": "Began", "at": [1, 1], "size": 3}, {"phase": "Ended"}]})", "unknown key 'size'"},
        {R"({"touch": [{"phase": "Began", "at": [1, 1]}, {"phase": "Ended"}], "finger": -2})", "\"finger\" takes"},
        {R"({"driveTo": "", "vehicle": "Van"})", "'driveTo' takes the path of the object to drive to"},
        {R"({"driveTo": "Finish"})", "a driveTo needs \"vehicle\""},
        {R"({"driveTo": "Finish", "vehicle": "Van", "speed": 0})", "\"speed\" takes a number > 0"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "radius": -1})", "\"radius\" takes a number > 0"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "timeout": "long"})", "\"timeout\" takes a number > 0"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "via": "Bend"})", "\"via\" takes an array of object paths"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "via": [3]})", "\"via\" takes object paths, not 3"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "seconds": 3})", "unknown key 'seconds'"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "reverse": 1})", "\"reverse\" takes true or false, not 1"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "aim": ["Van/PIN"]})", "\"aim\" takes the path of a part"},
        {R"({"driveTo": "Finish", "vehicle": "Van", "aim": ""})", "\"aim\" takes the path of a part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const Outcome outcome = run(Json::array({Json::parse(c.step)}));
        EXPECT_FALSE(outcome.loaded);
        EXPECT_NE(outcome.message.find(c.failure), std::string::npos) << outcome.message;
    }
    // The world is shared by the whole table, so one touch played by a refused step would show up
    // here.
    EXPECT_EQ(probe->seen.size(), 0u);
}

// A body that stays where it is (no gravity): the autopilot steers it towards a target on its
// right and gives up when the time runs out, naming where the vehicle is, and lets go.
TEST_F(InputStepsTest, DriveToSteersThroughTheDirectInputAndFailsOnItsTimeout) {
    // Facing +z, the body has +x on its right, and the target lies about 80 degrees off its nose.
    // Nothing here turns the axes into motion, so the body stays put and the step can only time
    // out.
    world.sceneFromJson(R"({"objects": [
        {"name": "Parked", "transform": {"position": [0, 5, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]},
        {"name": "Right", "transform": {"position": [30, 0, 5]}}]})",
                        "Yard");
    float steered = 0.0f;
    const Outcome outcome = run(Json::parse(R"([
        {"driveTo": "Right", "vehicle": "Parked", "timeout": 0.5},
        {"wait": 1}])"),
                                [&](int) { steered = std::max(steered, probe->horizontal); });
    EXPECT_FALSE(outcome.passed);
    // The distance is measured on the ground: sqrt(30² + 5²) is 30.4, while counting the 5 m
    // difference in height would give 30.8.
    EXPECT_EQ(outcome.message,
              "'Parked' did not reach 'Right' within 0.5 s: it is at [0.0, 5.0, 0.0], 30.4 m from 'Right', moving at 0.0 m/s");
    EXPECT_NEAR(steered, 1.0f, 1e-4f) << "full lock to the right";
    // Half a second is 30 frames, more than the 20 an axis needs to travel from 1 back to 0.
    world.stepSeconds(0.5f);
    EXPECT_EQ(probe->horizontal, 0.0f) << "let go";
    EXPECT_EQ(probe->vertical, 0.0f);
}

// The same body reversing with its tail to a target on its right: it steers right, and the
// throttle goes backwards no further than the creep a sharp turn allows at 2.5 m/s.
TEST_F(InputStepsTest, DriveToInReverseCreepsBackwardsAtTheReversingSpeed) {
    // With z at 0 the target is exactly 90 degrees off, which is the angle the expected throttle
    // below is worked out for.
    world.sceneFromJson(R"({"objects": [
        {"name": "Parked", "transform": {"position": [0, 5, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]},
        {"name": "Right", "transform": {"position": [30, 0, 0]}}]})",
                        "Yard");
    float steered = 0.0f;
    float throttle = 0.0f;
    const Outcome outcome = run(Json::parse(R"([{"driveTo": "Right", "vehicle": "Parked", "reverse": true, "timeout": 1}])"),
                                [&](int) {
                                    steered = std::max(steered, probe->horizontal);
                                    // Backwards is negative, so the minimum keeps the strongest
                                    // reverse throttle of the run. An overshoot beyond -0.3 in a
                                    // single frame would fail the check.
                                    throttle = std::min(throttle, probe->vertical);
                                });
    EXPECT_FALSE(outcome.passed);
    EXPECT_NEAR(steered, 1.0f, 1e-4f) << "full lock to the right";
    EXPECT_NEAR(throttle, -0.3f, 1e-4f) << "30 % of 2.5 m/s wanted at 90 degrees, from rest";
}

// A target that goes while the vehicle is on its way (a trigger that removes itself on
// contact) is still driven to where it was.
TEST_F(InputStepsTest, DriveToKeepsDrivingToATargetThatIsGone) {
    world.sceneFromJson(R"({"objects": [
        {"name": "Parked", "transform": {"position": [0, 5, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]},
        {"name": "Right", "transform": {"position": [30, 0, 5]}}]})",
                        "Yard");
    float steered = 0.0f;
    const Outcome outcome = run(Json::parse(R"([{"driveTo": "Right", "vehicle": "Parked", "timeout": 0.5}])"), [&](int frame) {
        // By frame 3 the step has already found its target, so what is tested is losing it on the
        // way, not a path that names nothing.
        if (frame == 3) world.engine().destroy(*world.engine().findObject("Right"));
        // When the target goes, the axis has had three frames of travel, at most 0.15. It can
        // reach 1 only if the autopilot goes on steering for many frames afterwards.
        if (frame > 5) steered = std::max(steered, probe->horizontal);
    });
    EXPECT_EQ(outcome.message,
              "'Parked' did not reach 'Right' within 0.5 s: it is at [0.0, 5.0, 0.0], 30.4 m from 'Right', moving at 0.0 m/s");
    EXPECT_NEAR(steered, 1.0f, 1e-4f) << "still steering for where it was";
}

// These steps are well formed, so they load; the paths are looked up only when the step runs. The
// messages are compared whole, unlike the fragments used for malformed steps.
TEST_F(InputStepsTest, DriveToFailsOnPathsThatNameNothingDrivable) {
    world.sceneFromJson(R"({"objects": [{"name": "Cone"},
        {"name": "Parked", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]}]})",
                        "Yard");
    const struct {
        const char* step;
        const char* failure;
    } cases[] = {
        {R"({"driveTo": "Cone", "vehicle": "Nope"})", "no vehicle 'Nope' in the loaded scenes"},
        {R"({"driveTo": "Cone", "vehicle": "Cone"})", "'Cone' has no physics body"},
        {R"({"driveTo": "Cone", "vehicle": "Parked", "aim": "Parked/PIN"})", "no object 'Parked/PIN' to aim with"},
        {R"({"driveTo": "Cone", "vehicle": "Parked", "aim": "Cone"})", "'Cone' is not a part of 'Parked'"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(Json::array({Json::parse(c.step)}));
        EXPECT_TRUE(outcome.loaded);
        EXPECT_EQ(outcome.message, c.failure);
    }
}

// The world gets no TouchInputSystem. Loading still succeeds, because a hold looks for the system
// when it starts, and the first advance is enough to fail it without stepping the world.
TEST(InputStepsWithoutSystem, FailNamingWhatIsMissing) {
    engine::TestWorld world;
    engine::ScenarioRunner runner(world.engine());
    packages::addPackageSteps(runner, world.engine());
    ASSERT_TRUE(runner.load(Json::parse(R"({"steps": [{"hold": {"Vertical": 1}, "seconds": 1}]})")));
    runner.advance();
    ASSERT_TRUE(runner.done());
    EXPECT_FALSE(runner.passed());
    EXPECT_NE(runner.failure()->message.find("no touch input system"), std::string::npos);
}

} // namespace
