/*
 * Drives a scenario from its JSON to a pass or fail result, one frame boundary at a time. load()
 * checks the document and keeps the steps and their verbs in parallel arrays, so the run can look
 * both up by one index without checking again. advance() begins the current step, polls its
 * handler, then moves on, waits for the next boundary or stops, as the outcome says. Faults found
 * by load(), failed handlers and abort() go through fail(), and every ending goes through
 * finish(), which sets the done flag and records the result in the trace.
 */
#include "engine/testing/ScenarioRunner.h"

#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/testing/ScenarioSteps.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <type_traits>
#include <variant>

namespace engine {
namespace {

using Json = nlohmann::json;

// Reads through 64 bits so that a value such as 2147483648 is reported as out of range instead of
// wrapping in the cast. 5.0 is refused, although it has no fraction.
std::string readInt(const Json& j, int32_t& out) {
    if (!j.is_number_integer()) return "expected an integer";
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return fmt::format("{} is out of the 32-bit integer range", v);
    out = static_cast<int32_t>(v);
    return {};
}

std::string readFloat(const Json& j, float& out) {
    if (!j.is_number()) return "expected a number";
    const double v = j.get<double>();
    // Tested while still a double: 1e39 fits a double but not a float, and the cast below is only
    // defined for values in range.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return fmt::format("{} is out of the float range", v);
    out = static_cast<float>(v);
    return {};
}

// Adapts one of the readers above to the store's variant: V picks the alternative that out ends up
// holding. When the read fails, out keeps its old value.
template <class V>
std::string readAs(const Json& j, KeyValueStore::Value& out, std::string (*read)(const Json&, V&)) {
    V v{};
    if (auto error = read(j, v); !error.empty()) return error;
    out = v;
    return {};
}

// Tolerates a step of the wrong shape, because describeFailure() also calls it for steps that
// load() rejected.
std::string nameOf(const Json& step) {
    return step.is_object() && step.contains("name") && step["name"].is_string() ? step["name"].get<std::string>()
                                                                                   : std::string();
}

} // namespace

float StepCall::elapsed() const { return Time::unscaledTime() - startedAt; }

// The built-in verbs go in before the caller can add any, so a later addStep() with the same verb
// wins.
ScenarioRunner::ScenarioRunner(Engine& engine) : engine_(engine) { addBuiltInSteps(*this, engine); }

void ScenarioRunner::addStep(std::string verb, StepHandler handler, StepCheck check, std::vector<std::string> extraKeys) {
    verbs_[std::move(verb)] = Verb{std::move(handler), std::move(check), std::move(extraKeys)};
}

std::string ScenarioRunner::readStoreValue(const Json& value, KeyValueStore::Value& out) {
    if (value.is_number_integer()) return readAs<int32_t>(value, out, readInt);
    if (value.is_number_float()) return readAs<float>(value, out, readFloat);
    if (value.is_string()) {
        out = value.get<std::string>();
        return {};
    }
    // Exactly one key is required, so {"int": 1, "float": 2} falls through to the error rather
    // than being read as one of the two.
    if (value.is_object() && value.size() == 1 && value.contains("int")) return readAs<int32_t>(value["int"], out, readInt);
    if (value.is_object() && value.size() == 1 && value.contains("float"))
        return readAs<float>(value["float"], out, readFloat);
    return R"(expected an integer, a number, a string, {"int": n} or {"float": x})";
}

bool ScenarioRunner::load(const Json& scenario) {
    if (auto error = checkScenarioShape(scenario); !error.empty()) {
        fail(std::nullopt, std::move(error));
        return false;
    }
    // Stored before the checks, since fail() copies the faulty step out of steps_ and StepCall
    // later refers into it.
    steps_ = scenario["steps"];
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        std::string error;
        // The verb is pushed even when empty, which keeps stepVerbs_ in line with steps_.
        // checkStep() runs only when a verb was found, as it looks the verb up without testing for
        // a miss.
        stepVerbs_.push_back(verbOf(steps_[i], error));
        if (error.empty()) error = checkStep(steps_[i], stepVerbs_.back());
        if (!error.empty()) {
            fail(i, std::move(error));
            return false;
        }
    }
    // Has to stay after the loop, so that a fault in the last step still leaves the store
    // untouched.
    if (scenario.contains("store")) writeStorePreset(scenario["store"]);
    return true;
}

std::string ScenarioRunner::checkScenarioShape(const Json& scenario) const {
    if (!scenario.is_object()) return "a scenario is a JSON object with \"steps\"";
    for (const auto& [key, value] : scenario.items())
        if (key != "store" && key != "steps" && key != "description")
            return fmt::format("unknown scenario key '{}' (expected store, steps, description)", key);
    if (!scenario.contains("steps") || !scenario["steps"].is_array()) return "\"steps\" must be an array";
    if (scenario.contains("description") && !scenario["description"].is_string()) return "\"description\" must be a string";
    return scenario.contains("store") ? checkStorePreset(scenario["store"]) : std::string();
}

std::string ScenarioRunner::checkStorePreset(const Json& store) const {
    if (!store.is_object()) return "\"store\" must be an object of key: value";
    for (const auto& [key, value] : store.items()) {
        KeyValueStore::Value ignored;
        if (auto error = readStoreValue(value, ignored); !error.empty())
            return fmt::format("store preset '{}': {}", key, error);
    }
    return {};
}

std::string ScenarioRunner::verbOf(const Json& step, std::string& error) const {
    if (!step.is_object()) {
        error = "a step is a JSON object such as {\"wait\": 1}";
        return {};
    }
    std::vector<std::string> found;
    std::string firstOther;
    for (const auto& [key, value] : step.items()) {
        if (key == "name") continue;
        if (verbs_.contains(key)) found.push_back(key);
        else if (firstOther.empty()) firstOther = key;
    }
    // With exactly one verb, other keys are left to checkStep(). They matter here only when no
    // verb was found: {"wiat": 1} gives "unknown verb 'wiat'".
    if (found.size() == 1) return found.front();
    if (found.size() > 1) error = fmt::format("a step has one verb, this one has '{}' and '{}'", found[0], found[1]);
    else if (!firstOther.empty()) error = fmt::format("unknown verb '{}'", firstOther);
    else error = "the step has no verb";
    return {};
}

std::string ScenarioRunner::checkStep(const Json& step, const std::string& verbName) const {
    const Verb& verb = verbs_.find(verbName)->second;
    for (const auto& [key, value] : step.items()) {
        const bool allowed = key == verbName || key == "name" ||
                             std::find(verb.extraKeys.begin(), verb.extraKeys.end(), key) != verb.extraKeys.end();
        if (!allowed) return fmt::format("unknown key '{}' in a '{}' step", key, verbName);
    }
    if (step.contains("name") && !step["name"].is_string()) return "\"name\" must be a string";
    return verb.check ? verb.check(step) : std::string();
}

void ScenarioRunner::writeStorePreset(const Json& store) {
    KeyValueStore& target = engine_.store();
    for (const auto& [key, value] : store.items()) {
        KeyValueStore::Value v;
        // The returned error is dropped because checkStorePreset() has already read the same value
        // without one.
        readStoreValue(value, v);
        std::visit(
            [&](const auto& typed) {
                using V = std::decay_t<decltype(typed)>;
                if constexpr (std::is_same_v<V, int32_t>) target.setInt(key, typed);
                else if constexpr (std::is_same_v<V, float>) target.setFloat(key, typed);
                else target.setString(key, typed);
            },
            v);
    }
}

void ScenarioRunner::advance() {
    while (!finished_) {
        // Also the way out for an empty "steps" array, which passes at the first call. When the
        // last step is done, the scenario finishes at that same boundary.
        if (current_ >= steps_.size()) {
            finish();
            return;
        }
        if (!started_) beginStep();
        if (!pollStep()) return;
    }
}

void ScenarioRunner::beginStep() {
    const std::string name = nameOf(steps_[current_]);
    engine_.trace().record("scenario_step", {{"index", current_},
                                             {"verb", stepVerbs_[current_]},
                                             {"name", name.empty() ? Json() : Json(name)}});
    // Keeps later polls of a pending step from recording it again or restarting its clock.
    started_ = true;
    stepStartedAt_ = Time::unscaledTime();
    // Taken after the step's own event, so a wait for trace events never sees it.
    stepTraceMark_ = engine_.trace().recorded();
}

bool ScenarioRunner::pollStep() {
    const Verb& verb = verbs_.find(stepVerbs_[current_])->second;
    StepOutcome outcome;
    try {
        outcome = verb.handler(StepCall{engine_, steps_[current_], stepStartedAt_, stepTraceMark_});
    } catch (const std::exception& e) {
        // A standard exception from a handler ends the scenario at this step with its text, rather
        // than leaving advance().
        outcome = StepOutcome::failed(fmt::format("threw: {}", e.what()));
    }
    switch (outcome.kind) {
    case StepOutcome::Kind::Done:
        ++current_;
        started_ = false;
        return true;
    case StepOutcome::Kind::Failed: fail(current_, std::move(outcome.message)); return false;
    case StepOutcome::Kind::Pending: return false;
    }
    return false;
}

void ScenarioRunner::abort(std::string why) {
    // The first result stands: a scenario that has already passed or failed is not changed, nor is
    // its end recorded twice.
    if (finished_) return;
    fail(current_ < steps_.size() ? std::optional<std::size_t>(current_) : std::nullopt, std::move(why));
}

void ScenarioRunner::fail(std::optional<std::size_t> index, std::string message) {
    // Set before finish(), which reads failure_ to tell a pass from a fail.
    failure_ = Failure{index, index ? steps_[*index] : Json(), std::move(message)};
    finish();
}

void ScenarioRunner::finish() {
    finished_ = true;
    Json failedStep = failure_ && failure_->stepIndex ? Json(*failure_->stepIndex) : Json();
    engine_.trace().record("scenario_finished", {{"passed", !failure_},
                                                 {"failedStep", std::move(failedStep)},
                                                 {"message", failure_ ? failure_->message : std::string()}});
}

std::string ScenarioRunner::describeFailure() const {
    if (!failure_) return {};
    if (!failure_->stepIndex) return fmt::format("scenario: {}", failure_->message);
    const std::string name = nameOf(failure_->step);
    return fmt::format("step {}{} {}: {}", *failure_->stepIndex, name.empty() ? "" : fmt::format(" \"{}\"", name),
                       failure_->step.dump(), failure_->message);
}

} // namespace engine
