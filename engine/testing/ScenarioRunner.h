#pragma once

#include "engine/store/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// What a step handler reports each time it is called.
struct StepOutcome {
    enum class Kind { Done, Failed, Pending };
    Kind kind = Kind::Done;
    std::string message;

    static StepOutcome done() { return {Kind::Done, {}}; }
    static StepOutcome failed(std::string why) { return {Kind::Failed, std::move(why)}; }
    // Not finished: call the handler again at the next frame boundary.
    static StepOutcome pending() { return {Kind::Pending, {}}; }
};

// What a step handler sees: the engine, the step's JSON, and where the step began.
struct StepCall {
    Engine& engine;
    const nlohmann::json& step;
    // Unscaled seconds since start when the step began.
    float startedAt = 0.0f;
    // Sequence number of the first trace event recorded after the step began (Trace::recorded()).
    std::size_t traceMark = 0;

    // Unscaled seconds since the step began.
    float elapsed() const;
};

// Runs a scenario (docs/scenarios.md) against a running engine: presets the store, then runs
// the steps in order at frame boundaries, between engine frames. Steps that finish at once
// run back to back at the same boundary; a step that waits holds the rest until it is done.
//
//   ScenarioRunner runner(engine);
//   runner.addStep("press", pressHandler, checkPress);   // more verbs, before load()
//   if (runner.load(scenario))
//       while (true) { runner.advance(); if (runner.done()) break; engine.frame(dt); }
//
// The runner knows no game: verbs beyond the built-in ones are added with addStep().
class ScenarioRunner {
public:
    // Polled once per frame boundary until it reports done or failed.
    using StepHandler = std::function<StepOutcome(const StepCall& call)>;
    // What is wrong with a step of this verb (checked before any step runs), or empty.
    using StepCheck = std::function<std::string(const nlohmann::json& step)>;

    struct Failure {
        // The step that failed; empty when the scenario as a whole is malformed.
        std::optional<std::size_t> stepIndex;
        nlohmann::json step;
        std::string message;
    };

    // A runner with the built-in verbs (wait, waitFor, call, set, expect, setTimeScale, pause,
    // network, click, slide).
    explicit ScenarioRunner(Engine& engine);

    // Adds (or replaces) the verb: a step is an object holding exactly one verb key.
    // extraKeys lists the keys, besides the verb and "name", that its steps may carry.
    void addStep(std::string verb, StepHandler handler, StepCheck check = {},
                 std::vector<std::string> extraKeys = {});

    // Checks the whole scenario, then writes its store preset. On a fault nothing is written,
    // no step runs, the scenario counts as failed and false is returned.
    bool load(const nlohmann::json& scenario);
    // Runs the steps due at this frame boundary.
    void advance();
    // Ends the scenario as failed at the current step (the run stopped before it finished).
    void abort(std::string why);

    bool done() const { return finished_; }
    bool passed() const { return finished_ && !failure_; }
    const std::optional<Failure>& failure() const { return failure_; }
    // "step 2 "open menu" {...}: why" — for the console.
    std::string describeFailure() const;

    // A store value as scenario JSON writes it: integers are int, other numbers float,
    // strings string, {"int": n} and {"float": x} force the type. Returns what is wrong, or empty.
    static std::string readStoreValue(const nlohmann::json& value, KeyValueStore::Value& out);

private:
    struct Verb {
        StepHandler handler;
        StepCheck check;
        std::vector<std::string> extraKeys;
    };

    std::string checkScenarioShape(const nlohmann::json& scenario) const;
    std::string checkStorePreset(const nlohmann::json& store) const;
    // The step's verb, or empty with error set.
    std::string verbOf(const nlohmann::json& step, std::string& error) const;
    std::string checkStep(const nlohmann::json& step, const std::string& verbName) const;
    void writeStorePreset(const nlohmann::json& store);
    void beginStep();
    // Runs the current step once; true when the sequence may go on at this boundary.
    bool pollStep();
    void fail(std::optional<std::size_t> index, std::string message);
    void finish();

    Engine& engine_;
    std::map<std::string, Verb, std::less<>> verbs_;
    nlohmann::json steps_ = nlohmann::json::array();
    std::vector<std::string> stepVerbs_;
    std::size_t current_ = 0;
    bool started_ = false; // the current step has begun
    float stepStartedAt_ = 0.0f;
    std::size_t stepTraceMark_ = 0;
    bool finished_ = false;
    std::optional<Failure> failure_;
};

} // namespace engine
