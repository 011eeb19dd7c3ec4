// Scenario scripts: store presets, checking every step before the first runs, the verbs,
// waits on unscaled time, time-outs and the trace of a run.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/TestWorld.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
using Json = nlohmann::json;

namespace {

// Drives JSON scenarios through a ScenarioRunner against a small scene of Counter components and
// checks how they end. The fixture builds the world, registers Counter and loads the scene; run()
// then loads a scenario, alternates runner and world frame by frame, and copies the result into an
// Outcome. Counter leaves marks that steps can look for: fields, store values, log lines and pause
// calls. Store, trace, clock and scene belong to the fixture's world, so runs within one test see
// what earlier runs left behind, and several tests depend on that order.
class Counter : public Component {
public:
    int32_t count = 0;
    float rate = 1.0f;
    std::string label;
    Ref<SceneObject> target;
    std::vector<bool> pauses;
    // Static, so it outlives the world of a test; a test that sets it must put it back to 0.
    static inline int32_t sharedLimit = 0;
    // Run-time state: scenarios read it, scene files cannot set it.
    int32_t calls = 0;

    // The way a member is registered decides what a step may do with it. An expectation can read
    // them all by name, but a "set" step is accepted for speed, storedCount and sharedLimit and
    // refused for count, pauseCount and shout. Passing &Counter::speed twice works because the
    // getter and setter are overloads, and the parameter types pick the right one.
    static void describe(TypeBuilder<Counter>& b) {
        b.field("count", &Counter::count)
            .runtime("calls", &Counter::calls)
            .runtime("pauseCount", &Counter::pauseCount)
            .property<float>("speed", &Counter::speed, &Counter::speed)
            .property<std::string>("shout", &Counter::shout)
            .staticField("sharedLimit", &Counter::sharedLimit)
            .staticProperty<int32_t>("storedCount", &Counter::storedCount, &Counter::storedCount)
            .field("rate", &Counter::rate)
            .field("label", &Counter::label)
            .field("target", &Counter::target)
            .operation("Add", &Counter::Add)
            .operation("Point", &Counter::Point)
            .operation("Explode", &Counter::Explode)
            .operation("AnnounceAfter", &Counter::AnnounceAfter)
            .operation("Report", &Counter::Report);
    }

    // Counts both directions: a pause followed by a resume adds 2.
    int32_t pauseCount = 0;
    // A view of rate in hundredths, with no storage of its own: a rate of 0.25 reads as 25, and
    // setting 50 leaves a rate of 0.5.
    float speed() { return rate * 100.0f; }
    void speed(float value) { rate = value / 100.0f; }
    std::string shout() const { return label + "!"; }
    // Shares the store key "count" with Add but not the member count, so setting storedCount to 4
    // leaves every Counter's own count as it was.
    static int32_t storedCount() { return Engine::current().store().getInt("count", 0); }
    static void storedCount(int32_t value) { Engine::current().store().setInt("count", value); }
    void Report() const { Log::info("{} counts {}", label, count); }

    void Add(int32_t n) {
        ++calls;
        count += n;
        // Writes the running total, not n: adding 2 and then 3 stores 2 and then 5. The write also
        // puts a store_write event in the trace, which the trace conditions below look for.
        Engine::current().store().setInt("count", count);
    }
    void Point(Ref<SceneObject> object) { target = object; }
    // Throws so that a test can see an exception from an operation turned into a failed step with
    // its text.
    void Explode() { throw std::runtime_error("boom"); }
    // Logs "announced" once delay seconds of game time have passed.
    Routine AnnounceAfter(float delay) {
        // Counts game time, while the runner's waits and time-outs count unscaled time; the two
        // agree only as long as the time scale is 1.
        co_await seconds(delay);
        Log::info("announced by {}", label);
    }
    void onApplicationPause(bool paused) override {
        pauses.push_back(paused);
        ++pauseCount;
    }
};

// Order and state matter here. Root comes first, so calls on "Counter" land there until it is
// deactivated; Hidden starts inactive and must be passed over; Second is next in line. Root's
// target names an object that stands later in the text, so references have to resolve after the
// objects exist. Only Root sets a rate, 0.25, which the expectations compare against.
constexpr const char* kScene = R"({"objects": [
    {"name": "Root", "components": [{"type": "Counter", "fields": {"label": "first", "rate": 0.25, "target": "@Second"}}],
     "children": [{"name": "Hidden", "active": false,
                   "components": [{"type": "Counter", "fields": {"label": "hidden"}}]}]},
    {"name": "Second", "components": [{"type": "Counter", "fields": {"label": "second"}}]}
]})";

// Length of one world frame; 90 of them make the 1.5 s that the wait test counts.
constexpr float kFrame = 1.0f / 60.0f;

// Copied out of the runner, which is local to run() and gone when that returns. failedStep stays
// empty when the scenario passed and also when it failed as a whole, before any single step could
// be blamed.
struct Outcome {
    bool loaded = false;
    bool passed = false;
    std::optional<std::size_t> failedStep;
    std::string message;
    // Unscaled seconds when the scenario ended.
    float endedAt = 0.0f;
};

class ScenarioRunnerTest : public ::testing::Test {
protected:
    // The member initializers have run by now, so the world exists with Counter registered, which
    // the scene text needs for its "Counter" type.
    ScenarioRunnerTest() { scene = &world.sceneFromJson(kScene); }

    // Runs the scenario frame by frame until it ends (or a generous frame budget is spent).
    Outcome run(std::string_view scenario, const std::function<void(ScenarioRunner&)>& addVerbs = {}) {
        ScenarioRunner runner(world.engine());
        // Must come before load, which checks the steps against the verbs the runner knows and
        // refuses an unknown one.
        if (addVerbs) addVerbs(runner);
        Outcome outcome;
        outcome.loaded = runner.load(Json::parse(scenario));
        // 3000 frames are 50 s of unscaled time, well above the longest time-out used here, 10 s
        // or 600 frames.
        for (int frame = 0; frame < 3000 && !runner.done(); ++frame) {
            runner.advance();
            // The world moves only if the scenario is still going, so the frame count shows
            // exactly the frames it needed: instant steps end at frame 0, and a 1.5 s wait at
            // frame 90.
            if (!runner.done()) world.step();
        }
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(runner.done()) << "the scenario did not end";
        outcome.passed = runner.passed();
        if (runner.failure()) {
            outcome.failedStep = runner.failure()->stepIndex;
            outcome.message = runner.failure()->message;
        }
        // Reads the world's clock, which is not reset between runs; a test with several runs has
        // to subtract its own start time.
        outcome.endedAt = Time::unscaledTime();
        return outcome;
    }
    // Wraps a bare step list in a scenario object and turns it back into text, because run()
    // parses text itself.
    Outcome runSteps(const Json& steps) { return run(Json{{"steps", steps}}.dump()); }

    // The path must name an object that carries a Counter, as both results are dereferenced.
    // Inactive objects such as Root/Hidden can be asked for too.
    Counter& counterOn(std::string_view path) { return *scene->find(path)->getComponent<Counter>(); }

    TestWorld world{TestWorld::Options{{}, kFrame, 0.02f, 1, [](TypeRegistry& t) { t.add<Counter>("Counter"); }}};
    Scene* scene = nullptr;
};

// The kind of a preset follows how the number is written: 100 becomes an int and 0.5 a float,
// while {"float": 1} and {"int": 3} state it outright. -2147483648 is the lowest value that still
// fits an int32.
TEST_F(ScenarioRunnerTest, StorePresetWritesEveryTypeBeforeTheFirstStep) {
    // Starts empty, so the comparison at the end also fails if the peek step never ran.
    std::optional<KeyValueStore::Value> seenByFirstStep;
    const Outcome outcome = run(R"({"store": {"coins": 100, "sfx": 0.5, "forced": {"float": 1}, "whole": {"int": 3},
                                              "name": "text", "lowest": -2147483648},
                                    "steps": [{"peek": true}]})",
                                [&](ScenarioRunner& runner) {
                                    runner.addStep("peek", [&](const StepCall& call) {
                                        seenByFirstStep = call.engine.store().values().at("coins");
                                        return StepOutcome::done();
                                    });
                                });
    ASSERT_TRUE(outcome.passed) << outcome.message;
    const auto& values = world.store().values();
    EXPECT_EQ(values.at("coins"), KeyValueStore::Value(int32_t{100}));
    EXPECT_EQ(values.at("sfx"), KeyValueStore::Value(0.5f));
    EXPECT_EQ(values.at("forced"), KeyValueStore::Value(1.0f)) << "{\"float\": 1} is a float though written whole";
    EXPECT_EQ(values.at("whole"), KeyValueStore::Value(int32_t{3}));
    EXPECT_EQ(values.at("name"), KeyValueStore::Value(std::string("text")));
    EXPECT_EQ(values.at("lowest"), KeyValueStore::Value(INT32_MIN));
    EXPECT_EQ(seenByFirstStep, KeyValueStore::Value(int32_t{100}));
}

// One bad value must void the whole preset. The JSON object keeps its keys sorted, so "a" is met
// before the bad "x", and its absence afterwards shows that values are not written one by one as
// they are checked.
TEST_F(ScenarioRunnerTest, BadStorePresetFailsAndWritesNothing) {
    // Each has its own reason: no store kind for true, null or a list; a fraction given as int;
    // text given as float; two kinds at once; 3000000000 above the int32 maximum; 1e39 above the
    // float maximum of about 3.4e38; and "absent", which makes sense only in an expectation.
    const std::vector<std::string> badValues = {
        "true", "null", "[1]", R"({"int": 1.5})", R"({"float": "a"})", R"({"int": 1, "float": 2})",
        "3000000000", "1e39", R"({"absent": true})"};
    for (const auto& bad : badValues) {
        SCOPED_TRACE(bad);
        // Stored before the run, so that the last check can show a refused preset leaves older
        // values alone.
        world.store().setInt("kept", 7);
        const Outcome outcome = run(R"({"store": {"a": 1, "x": )" + bad + R"(}, "steps": [{"wait": 0}]})");
        EXPECT_FALSE(outcome.loaded);
        EXPECT_FALSE(outcome.passed);
        EXPECT_EQ(outcome.failedStep, std::nullopt);
        EXPECT_NE(outcome.message.find("'x'"), std::string::npos) << outcome.message;
        EXPECT_FALSE(world.store().hasKey("a")) << "a valid key before the bad one is not written either";
        EXPECT_EQ(world.store().getInt("kept"), 7);
    }
}

TEST_F(ScenarioRunnerTest, MalformedScenarioFailsWithoutAStepIndex) {
    // In order: not an object, no steps, steps that are no array, a misspelt key, a store that is
    // no object, and a description that is no string. None of these belongs to one step, so the
    // failure carries a message but no index.
    for (const char* scenario : {"[]", R"({})", R"({"steps": {}})", R"({"steps": [], "stpes": []})",
                                 R"({"steps": [], "store": [1]})", R"({"steps": [], "description": 3})"}) {
        const Outcome outcome = run(scenario);
        EXPECT_FALSE(outcome.loaded) << scenario;
        EXPECT_EQ(outcome.failedStep, std::nullopt) << scenario;
        EXPECT_FALSE(outcome.message.empty()) << scenario;
    }
}

TEST_F(ScenarioRunnerTest, MalformedStepFailsBeforeAnyStepRuns) {
    struct Case {
        const char* step;
        const char* message;
    };
    // The messages are fragments, searched for within the full text. The cases also fix the
    // limits: a wait of 0 is fine but -1 is not, a time-out must be above 0 and belongs to waitFor
    // but not to wait, and the number of call arguments is compared with the operation before
    // anything runs.
    const std::vector<Case> cases = {
        {R"({"jump": 1})", "unknown verb 'jump'"},
        {R"({"name": "nothing"})", "no verb"},
        {R"("wait")", "a step is a JSON object"},
        {R"({"wait": 1, "expect": {"scene": "A"}})", "one verb"},
        {R"({"wait": -1})", "'wait' takes a number >= 0"},
        {R"({"wait": "soon"})", "'wait' takes a number >= 0"},
        {R"({"wait": 1, "timeout": 2})", "unknown key 'timeout' in a 'wait' step"},
        {R"({"wait": 1, "name": 3})", "\"name\" must be a string"},
        {R"({"waitFor": {"scene": "A"}, "timeout": 0})", "\"timeout\" takes a number of seconds > 0"},
        {R"({"waitFor": {}})", "takes an object of conditions"},
        {R"({"waitFor": {"scene": 3}})", "scene: takes a scene name"},
        {R"({"expect": {"colour": "red"}})", "unknown condition 'colour'"},
        {R"({"expect": {"store": {"k": {"absent": 1}}}})", "\"absent\" takes true or false"},
        {R"({"expect": {"store": {"k": true}}})", "store: 'k': expected an integer"},
        {R"({"expect": {"active": {"Root": "yes"}}})", "'Root': takes true or false"},
        {R"({"expect": {"field": {"type": "Counter", "name": "nope", "equals": 1}}})", "Counter has no field or property 'nope'"},
        {R"({"expect": {"field": {"type": "Ghost", "name": "x", "equals": 1}}})", "no component type 'Ghost'"},
        {R"({"expect": {"field": {"type": "Counter", "name": "rate", "below": "low"}}})", "\"below\" takes a number"},
        {R"({"expect": {"field": {"type": "Counter", "name": "rate"}}})", "takes {\"type\": \"Type\", \"name\": \"Field\", \"equals\": value}"},
        {R"({"expect": {"field": {"type": "Counter", "name": "count"}}})", "\"equals\""},
        {R"({"expect": {"trace": {}}})", "trace: takes an object of event fields"},
        {R"({"call": "Ghost.Add", "args": [1]})", "no component type 'Ghost'"},
        {R"({"call": "Counter.Fly"})", "Counter has no operation 'Fly'"},
        {R"({"call": "Counter"})", "is not \"Type.Operation\""},
        {R"({"call": "Counter.Add", "args": [1, 2]})", "Counter.Add takes 1 argument(s), the step gives 2"},
        {R"({"call": "Counter.Add"})", "Counter.Add takes 1 argument(s), the step gives 0"},
        {R"({"call": "Counter.Add", "args": 1})", "\"args\" takes an array"},
        {R"({"pause": "yes"})", "'pause' takes true or false"},
        {R"({"network": 0})", "'network' takes true or false"},
        {R"({"setTimeScale": -1})", "'setTimeScale' takes a number >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const Outcome outcome =
            run(std::string(R"({"steps": [{"call": "Counter.Add", "args": [1]}, {"wait": 0}, )") + c.step + "]}");
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.failedStep, std::optional<std::size_t>(2));
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
        EXPECT_EQ(counterOn("Root").count, 0) << "the good first step must not have run";
    }
}

TEST_F(ScenarioRunnerTest, ExpectationsPassOrFailWithTheReason) {
    // Prepared outside a scenario, so the cases can read these values, the log line, and the
    // store_write events that the writes leave in the trace.
    world.store().setInt("coins", 100);
    world.store().setFloat("sfx", 0.5f);
    world.store().setString("name", "text");
    Log::info("hello there");
    struct Case {
        const char* expect;
        const char* failure; // empty: the expectation holds
    };
    // Points that are easy to break: kinds must match, so int 100 does not satisfy float 100;
    // floats compare with a small tolerance, so 0.5 meets 0.50001; "below" and "above" are strict,
    // so 0.25 is not below 0.25; a missing object is an error even when inactive is expected; and
    // all conditions of a step must hold, as the last case shows with a right scene and a wrong
    // store value.
    const std::vector<Case> cases = {
        {R"({"store": {"coins": 100, "sfx": 0.5, "name": "text"}})", ""},
        {R"({"store": {"coins": 99}})", "store: 'coins' holds int 100, expected int 99"},
        {R"({"store": {"coins": {"float": 100}}})", "'coins' holds int 100, expected float 100"},
        {R"({"store": {"sfx": 0.50001}})", ""},
        {R"({"store": {"sfx": {"float": 1}}})", "'sfx' holds float 0.5, expected float 1"},
        {R"({"store": {"sfx": {"int": 0}}})", "'sfx' holds float 0.5, expected int 0"},
        {R"({"store": {"name": "other"}})", R"('name' holds string "text", expected string "other")"},
        {R"({"store": {"missing": {"absent": true}, "coins": {"absent": false}}})", ""},
        {R"({"store": {"coins": {"absent": true}}})", "'coins' holds int 100, expected no value"},
        {R"({"store": {"missing": {"absent": false}}})", "'missing' has no value, expected one"},
        {R"({"store": {"missing": 1}})", "'missing' has no value, expected int 1"},
        {R"({"active": {"Root": true, "Root/Hidden": false, "Second": true}})", ""},
        {R"({"active": {"Root/Hidden": true}})", "active: 'Root/Hidden' is inactive, expected active"},
        {R"({"active": {"Root/Nope": false}})", "no object 'Root/Nope' in the loaded scenes"},
        {R"({"field": {"type": "Counter", "name": "rate", "equals": 0.2500001}})", ""},
        {R"({"field": {"type": "Counter", "name": "rate", "equals": 0.3}})", "field: Counter.rate is 0.25, expected 0.3"},
        {R"({"field": {"type": "Counter", "name": "label", "equals": "first"}})", ""},
        {R"({"field": {"type": "Counter", "name": "target", "equals": "@Second"}})", ""},
        {R"({"field": {"type": "Counter", "name": "calls", "equals": 0}})", ""},
        {R"({"field": {"type": "Counter", "name": "calls", "equals": 2}})", "field: Counter.calls is 0, expected 2"},
        {R"({"field": {"type": "Counter", "name": "rate", "below": 0.3, "above": 0.2}})", ""},
        {R"({"field": {"type": "Counter", "name": "rate", "below": 0.25}})", "field: Counter.rate is 0.25, not below 0.25"},
        {R"({"field": {"type": "Counter", "name": "rate", "above": 1}})", "field: Counter.rate is 0.25, not above 1"},
        {R"({"field": {"type": "Counter", "name": "label", "below": 1}})", "field: Counter.label is \"first\", not a number"},
        {R"({"trace": {"kind": "scene_loaded", "scene": "Test"}})", ""},
        {R"({"trace": {"kind": "scene_loaded", "scene": "Other"}})", "trace: no trace event matches"},
        {R"({"trace": {"kind": "store_write", "key": "sfx", "value": 0.5}})", ""},
        {R"({"scene": "Test"})", ""},
        {R"({"scene": "Other"})", "scene: the active scene is 'Test', not 'Other'"},
        {R"({"log": "hello"})", ""},
        {R"({"log": "goodbye"})", R"(log: no log line contains "goodbye")"},
        {R"({"scene": "Test", "store": {"coins": 1}})", "store: 'coins' holds int 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        // The nested braces build an array holding one object with the key "expect", so a failure
        // is reported at index 0.
        const Outcome outcome = runSteps(Json::array({{{"expect", Json::parse(c.expect)}}}));
        const std::string failure = c.failure;
        EXPECT_TRUE(outcome.loaded) << outcome.message;
        EXPECT_EQ(outcome.passed, failure.empty()) << outcome.message;
        if (failure.empty()) continue;
        EXPECT_EQ(outcome.failedStep, std::optional<std::size_t>(0));
        EXPECT_NE(outcome.message.find(failure), std::string::npos) << outcome.message;
    }
}

TEST_F(ScenarioRunnerTest, WaitsCountUnscaledSecondsEvenWhileTimeStands) {
    const Outcome outcome = runSteps(Json::parse(R"([{"setTimeScale": 0}, {"wait": 1.5}])"));
    ASSERT_TRUE(outcome.passed) << outcome.message;
    // 1.5 s divided by 1/60 s is 90. The setTimeScale step costs no frame, and a wait on game time
    // would never end here, since that clock stands still.
    EXPECT_EQ(Time::frameCount(), 90) << "1.5 s of 1/60 s frames, no frame more";
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

// The zero wait sits in the middle to show that it does not give up a frame either. The first
// expectation must already see the store value 2, and the last sees 2 + 3 = 5.
TEST_F(ScenarioRunnerTest, InstantStepsRunBackToBackAtOneFrameBoundary) {
    const Outcome outcome = runSteps(Json::parse(R"([
        {"call": "Counter.Add", "args": [2]}, {"expect": {"store": {"count": 2}}}, {"wait": 0},
        {"call": "Counter.Add", "args": [3]}, {"expect": {"field": {"type": "Counter", "name": "count", "equals": 5}}}])"));
    ASSERT_TRUE(outcome.passed) << outcome.message;
    EXPECT_EQ(Time::frameCount(), 0) << "no step here waits for a frame";
}

TEST_F(ScenarioRunnerTest, WaitForEndsAtTheFirstBoundaryWhereTheConditionHolds) {
    const Outcome outcome = runSteps(Json::parse(R"([
        {"call": "Counter.AnnounceAfter", "args": [0.5]},
        {"waitFor": {"log": "announced by first"}, "timeout": 2}])"));
    ASSERT_TRUE(outcome.passed) << outcome.message;
    // The routine resumes at a frame end and the runner looks only between frames, so the end may
    // lie up to a frame and a half, 0.025 s, from the delay.
    EXPECT_NEAR(outcome.endedAt, 0.5f, 1.5f * kFrame);
}

TEST_F(ScenarioRunnerTest, WaitForTimesOutNamingWhatItWaitedFor) {
    struct Case {
        const char* step;
        float timeout;
    };
    // The first case gives no time-out and so pins the default of 10 s.
    for (const Case& c : {Case{R"({"waitFor": {"log": "never"}})", 10.0f},
                          Case{R"({"waitFor": {"log": "never"}, "timeout": 0.5})", 0.5f},
                          Case{R"({"waitFor": {"active": {"Root/Hidden": true}}, "timeout": 1})", 1.0f}}) {
        SCOPED_TRACE(c.step);
        // The cases share one world, whose clock runs on from case to case, so each measures from
        // its own start.
        const float startedAt = Time::unscaledTime();
        const Outcome outcome = runSteps(Json::array({Json::parse(c.step)}));
        EXPECT_FALSE(outcome.passed);
        EXPECT_EQ(outcome.failedStep, std::optional<std::size_t>(0));
        EXPECT_NE(outcome.message.find(fmt::format("timed out after {} s", c.timeout)), std::string::npos)
            << outcome.message;
        EXPECT_NEAR(outcome.endedAt - startedAt, c.timeout, kFrame);
    }
}

TEST_F(ScenarioRunnerTest, WaitForTraceSeesOnlyEventsSinceTheStepBegan) {
    // An expectation searches what the trace already holds, so the write made by the step before
    // it counts.
    const Outcome expectSeesEarlierWrite = runSteps(Json::parse(R"([
        {"call": "Counter.Add", "args": [1]},
        {"expect": {"trace": {"kind": "store_write", "key": "count", "value": 1}}}])"));
    EXPECT_TRUE(expectSeesEarlierWrite.passed) << expectSeesEarlierWrite.message;

    // Leaves out the value, so a write of any number to "count" would do. It still times out,
    // because the write came before the waiting step began, and nothing writes again during the
    // 0.2 s.
    const Outcome waitIgnoresEarlierWrite = runSteps(Json::parse(R"([
        {"call": "Counter.Add", "args": [1]},
        {"waitFor": {"trace": {"kind": "store_write", "key": "count"}}, "timeout": 0.2}])"));
    EXPECT_FALSE(waitIgnoresEarlierWrite.passed);
    EXPECT_NE(waitIgnoresEarlierWrite.message.find("timed out"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, NoTraceHoldsOnlyWhileNoEventMatchesAndNamesTheOneThatDoes) {
    struct Case {
        const char* steps;
        bool passes;
    };
    // The order of the cases matters, since the trace and Root's count carry over. The first needs
    // a trace without any write to "count". In the second, Add stores 1, so no event has the value
    // 2. The third adds again and stores 2, and by then matching events exist.
    for (const Case& c : {
             Case{R"([{"expect": {"noTrace": {"kind": "store_write", "key": "count"}}}])", true},
             Case{R"([{"call": "Counter.Add", "args": [1]},
                      {"expect": {"noTrace": {"kind": "store_write", "key": "count", "value": 2}}}])", true},
             Case{R"([{"call": "Counter.Add", "args": [1]},
                      {"expect": {"noTrace": {"kind": "store_write", "key": "count"}}}])", false},
         }) {
        SCOPED_TRACE(c.steps);
        const Outcome outcome = runSteps(Json::parse(c.steps));
        EXPECT_EQ(outcome.passed, c.passes) << outcome.message;
        if (!c.passes) {
            // The failure has to quote the event that broke the condition, so its key shows up in
            // the message.
            EXPECT_NE(outcome.message.find(R"("key":"count")"), std::string::npos) << outcome.message;
        }
    }
}

// Works the runner by hand instead of through run(), because events must be recorded between two
// polls.
TEST_F(ScenarioRunnerTest, WaitForSeesAnEventRecordedBetweenPollsOnceTheWindowIsFull) {
    Trace& trace = world.engine().trace();
    trace.keepInMemory(20);
    // 50 events against a window of 20 fill it before the step starts, so from here on new events
    // push out old ones and the number held no longer shows that something arrived.
    for (int i = 0; i < 50; ++i) trace.record("filler");
    // Matches the condition exactly but precedes the step, so the first poll must not accept it.
    trace.record("ping", {{"n", 2}});
    ScenarioRunner runner(world.engine());
    ASSERT_TRUE(runner.load(Json::parse(R"({"steps": [{"waitFor": {"trace": {"kind": "ping", "n": 2}}, "timeout": 1}]})")));
    runner.advance();
    EXPECT_FALSE(runner.done()) << "a ping from before the step began counts for nothing";
    world.step();
    // Right kind and inside the step's time, but with n = 1 instead of 2: the fields have to match
    // as well.
    trace.record("ping", {{"n", 1}});
    runner.advance();
    EXPECT_FALSE(runner.done()) << "the ping it waits for has not come yet";
    world.step();
    // 30 fillers exceed the window of 20, so everything the last poll saw is gone when the awaited
    // ping arrives. The runner must still tell that this ping is new.
    for (int i = 0; i < 30; ++i) trace.record("filler");
    trace.record("ping", {{"n", 2}});
    runner.advance();
    EXPECT_TRUE(runner.passed()) << runner.describeFailure();
}

TEST_F(ScenarioRunnerTest, CallReachesTheFirstLiveComponentWithItsArguments) {
    const Outcome outcome = runSteps(Json::parse(R"([
        {"call": "Counter.Add", "args": [5]}, {"call": "Counter.Point", "args": ["@Root/Hidden"]}])"));
    ASSERT_TRUE(outcome.passed) << outcome.message;
    EXPECT_EQ(counterOn("Root").count, 5);
    EXPECT_EQ(counterOn("Root").target.get(), scene->find("Root/Hidden")) << "references resolve to inactive objects too";
    EXPECT_EQ(counterOn("Root/Hidden").count, 0);

    // Turns off its child Hidden along with it, which leaves Second as the first live Counter.
    scene->find("Root")->setActive(false);
    ASSERT_TRUE(runSteps(Json::parse(R"([{"call": "Counter.Add", "args": [2]}])")).passed);
    EXPECT_EQ(counterOn("Second").count, 2) << "an inactive object's component is passed over";
    EXPECT_EQ(counterOn("Root/Hidden").count, 0);
}

TEST_F(ScenarioRunnerTest, FailedCallFailsTheStepWithTheReason) {
    struct Case {
        const char* step;
        const char* message;
    };
    // Three ways for a call to fail: an argument of the wrong type, a reference that finds no
    // object, and an operation that throws. The message names the operation, and for the first
    // also the argument, counted from 1.
    for (const Case& c : {Case{R"({"call": "Counter.Add", "args": ["five"]})", "Counter.Add: argument 1: expected an integer"},
                          Case{R"({"call": "Counter.Point", "args": ["@Nowhere"]})", "'@Nowhere' names no object"},
                          Case{R"({"call": "Counter.Explode"})", "Counter.Explode: failed: boom"}}) {
        SCOPED_TRACE(c.step);
        const Outcome outcome = runSteps(Json::array({Json::parse(c.step)}));
        EXPECT_FALSE(outcome.passed);
        EXPECT_EQ(outcome.failedStep, std::optional<std::size_t>(0));
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
    }
    EXPECT_EQ(counterOn("Root").count, 0);

    // With Root and Second off and Hidden inactive from the start, no live Counter is left to take
    // the call.
    scene->find("Root")->setActive(false);
    scene->find("Second")->setActive(false);
    const Outcome noneLive = runSteps(Json::parse(R"([{"call": "Counter.Add", "args": [1]}])"));
    EXPECT_NE(noneLive.message.find("no live Counter in the loaded scenes"), std::string::npos) << noneLive.message;
}

TEST_F(ScenarioRunnerTest, PauseAndNetworkReachTheApp) {
    ASSERT_TRUE(runSteps(Json::parse(R"([{"pause": true}, {"pause": false}, {"network": false}])")).passed);
    // One entry for each change, in order, which shows that the resume reaches components as well
    // as the pause.
    EXPECT_EQ(counterOn("Root").pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(world.engine().applicationPaused());
    EXPECT_EQ(world.engine().application().internetReachability(), NetworkReachability::NotReachable);

    // The lost connection lasts beyond the scenario that caused it, so a second run in the same
    // world has to bring it back.
    ASSERT_TRUE(runSteps(Json::parse(R"([{"network": true}])")).passed);
    EXPECT_NE(world.engine().application().internetReachability(), NetworkReachability::NotReachable);
}

TEST_F(ScenarioRunnerTest, AddedVerbsAreCheckedAndPolledUntilTheyFinish) {
    int polls = 0;
    const auto addTick = [&](ScenarioRunner& runner) {
        // Takes the verb, the function polled at each frame boundary, a check run while loading,
        // and the further keys a step may carry. The check returns an empty text for a good step
        // and otherwise the failure message, which is passed on unchanged.
        runner.addStep(
            "tick",
            [&](const StepCall& call) {
                // Counted before the comparison: with "tick": 3 the third poll finds 3 < 3 false
                // and finishes. Three polls have only two frames between them.
                ++polls;
                if (call.step.contains("fail")) return StepOutcome::failed("told to fail");
                if (call.step.contains("throw")) throw std::runtime_error("told to throw");
                return polls < call.step["tick"].get<int>() ? StepOutcome::pending() : StepOutcome::done();
            },
            [](const Json& step) { return step["tick"].is_number_integer() ? "" : "'tick' takes a count"; },
            {"fail", "throw"});
    };
    EXPECT_TRUE(run(R"({"steps": [{"tick": 3}]})", addTick).passed);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(Time::frameCount(), 2) << "polled once per frame boundary";

    const Outcome malformed = run(R"({"steps": [{"tick": "x"}]})", addTick);
    EXPECT_FALSE(malformed.loaded);
    EXPECT_EQ(malformed.message, "'tick' takes a count");

    // polls still stands at 3 from the first run, but "fail" and "throw" are looked at before the
    // count, so the number 9 plays no part.
    const Outcome failed = run(R"({"steps": [{"wait": 0}, {"tick": 9, "fail": true}]})", addTick);
    EXPECT_EQ(failed.failedStep, std::optional<std::size_t>(1));
    EXPECT_EQ(failed.message, "told to fail");

    // An exception from a verb is caught and fails the step, marked with "threw: ", where a
    // returned failure keeps its bare text.
    const Outcome threw = run(R"({"steps": [{"tick": 9, "throw": true}]})", addTick);
    EXPECT_EQ(threw.failedStep, std::optional<std::size_t>(0));
    EXPECT_EQ(threw.message, "threw: told to throw");
}

TEST_F(ScenarioRunnerTest, StepsAndTheOutcomeAreTraced) {
    ScenarioRunner runner(world.engine());
    ASSERT_TRUE(runner.load(Json::parse(R"({"steps": [{"wait": 0.1, "name": "settle"}, {"expect": {"scene": "Elsewhere"}, "name": "look"}]})")));
    // Unlike run(), this also steps the world after the last advance; the extra frame does not
    // matter, as only the trace is compared.
    while (!runner.done()) {
        runner.advance();
        world.step();
    }
    // Both steps appear, including the one that fails, so a step is traced whether or not it
    // succeeds.
    const auto steps = world.trace("scenario_step");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0]["index"], 0);
    EXPECT_EQ(steps[0]["verb"], "wait");
    EXPECT_EQ(steps[0]["name"], "settle");
    EXPECT_EQ(steps[1]["verb"], "expect");
    const auto finished = world.trace("scenario_finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["passed"], false);
    EXPECT_EQ(finished[0]["failedStep"], 1);
    EXPECT_NE(finished[0]["message"].get<std::string>().find("'Elsewhere'"), std::string::npos);
    // Made of the index, the name if given, the step as JSON and the message, so a failure can be
    // understood without opening the scenario.
    EXPECT_EQ(runner.describeFailure(), std::string(R"(step 1 "look" {"expect":{"scene":"Elsewhere"},"name":"look"}: )") +
                                            runner.failure()->message);
}

TEST_F(ScenarioRunnerTest, AbortFailsTheStepInProgress) {
    ScenarioRunner runner(world.engine());
    ASSERT_TRUE(runner.load(Json::parse(R"({"steps": [{"wait": 0}, {"wait": 5}]})")));
    // One advance finishes the zero wait and goes straight on to the 5 s wait, so step 1 is in
    // progress when the abort comes.
    runner.advance();
    world.step();
    runner.abort("the run stopped");
    EXPECT_TRUE(runner.done());
    ASSERT_TRUE(runner.failure());
    EXPECT_EQ(runner.failure()->stepIndex, std::optional<std::size_t>(1));
    EXPECT_EQ(runner.failure()->message, "the run stopped");
    // An abort closes the trace like any other end, with a scenario_finished event.
    EXPECT_EQ(world.trace("scenario_finished").back()["passed"], false);
}

} // namespace

TEST_F(ScenarioRunnerTest, PropertiesAreReadBySteps_AndSetWhenTheyHaveASetter) {
    // Each set is checked through a different route: speed through the field rate, storedCount
    // through the store. The report still says 0 because storedCount changed the stored value and
    // not Root's own count.
    const Outcome outcome = runSteps(Json::parse(R"([
        {"set": "Counter.speed", "value": 50},
        {"expect": {"field": {"type": "Counter", "name": "rate", "equals": 0.5}}},
        {"expect": {"field": {"type": "Counter", "name": "shout", "equals": "first!"}}},
        {"pause": true},
        {"expect": {"field": {"type": "Counter", "name": "pauseCount", "equals": 1}}},
        {"set": "Counter.sharedLimit", "value": 12},
        {"expect": {"field": {"type": "Counter", "name": "sharedLimit", "equals": 12}}},
        {"set": "Counter.storedCount", "value": 4},
        {"expect": {"store": {"count": 4}}},
        {"call": "Counter.Report"},
        {"expect": {"log": "first counts 0"}}
    ])"));
    // Not fatal, so the shared static is reset below even when the scenario fails.
    EXPECT_TRUE(outcome.passed) << outcome.message;
    EXPECT_EQ(Counter::sharedLimit, 12);
    Counter::sharedLimit = 0;
}

TEST_F(ScenarioRunnerTest, SettingWhatHasNoSetterFailsBeforeAnyStepRuns) {
    struct Case {
        const char* step;
        const char* message;
    };
    // shout has a getter only, pauseCount is run-time state, and count is a field that scene files
    // fill; all three can be read but not set. The remaining two are an unknown name and a step
    // without a value.
    const std::vector<Case> cases{
        {R"({"set": "Counter.shout", "value": "x"})", "Counter.shout cannot be set"},
        {R"({"set": "Counter.pauseCount", "value": 3})", "Counter.pauseCount cannot be set"},
        {R"({"set": "Counter.count", "value": 3})", "Counter.count cannot be set"},
        {R"({"set": "Counter.nothing", "value": 3})", "Counter has no field or property 'nothing'"},
        {R"({"set": "Counter.speed"})", "\"value\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const Outcome outcome = runSteps(Json::array({Json::parse(c.step)}));
        // Refused while loading, so no step before it could have had an effect.
        EXPECT_FALSE(outcome.loaded);
        EXPECT_THAT(outcome.message, ::testing::HasSubstr(c.message));
    }
}
