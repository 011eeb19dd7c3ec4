/*
 * Supplies the built-in scenario verbs and the conditions that expect and waitFor share.
 * addBuiltInSteps() registers each verb here with a check, which the runner calls while loading,
 * and a handler, which it calls at frame boundaries; the handlers therefore read the step's JSON
 * without testing its shape again. Conditions follow the same split through the table kConditions,
 * where a test returns the reason it does not hold, or an empty string. Names of types, fields,
 * properties and operations are resolved through the engine's type registry, once in the check and
 * again at each run, while the live component is looked up only at run time.
 */
#include "engine/testing/ScenarioSteps.h"

#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"
#include "engine/testing/LoadedScenesContext.h"
#include "engine/testing/MotionConditions.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/UiSteps.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {
namespace {

// The first component of exactly this registered type on an active object, over the loaded scenes.
Component* firstOfType(const Engine& engine, const TypeInfo& type) {
    return engine.findFirstOfType(type.type());
}

using Json = nlohmann::json;

// Seconds a waitFor step may stay unmet when it gives no "timeout" of its own.
constexpr float kDefaultTimeout = 10.0f;
// Frame times add up in float: a wait due within this many seconds counts as due.
constexpr float kTimeSlack = 1e-4f;

// Numbers compare within 1e-4, relative to their size once above 1.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// True when actual holds what expected says: numbers nearly equal, objects by the keys
// expected names (others are ignored), arrays element by element, anything else equal.
bool matches(const Json& expected, const Json& actual) {
    // Both sides are compared as doubles, so an expected 5 matches an actual 5.0. For 1000 the
    // allowance is about 0.1, so 1000.05 still matches.
    if (expected.is_number() && actual.is_number()) return nearlyEqual(expected.get<double>(), actual.get<double>());
    // Every key named in expected has to be there and match in turn; an empty object therefore
    // matches any object.
    if (expected.is_object()) {
        if (!actual.is_object()) return false;
        return std::all_of(expected.items().begin(), expected.items().end(), [&](const auto& item) {
            return actual.contains(item.key()) && matches(item.value(), actual[item.key()]);
        });
    }
    if (expected.is_array()) {
        // Unlike objects, arrays may not hold extras: [1, 2] does not match [1, 2, 3].
        if (!actual.is_array() || actual.size() != expected.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!matches(expected[i], actual[i])) return false;
        return true;
    }
    return expected == actual;
}

// Names the type along with the value, because sameStoreValue() tells an int from a float and a
// message without the type could show two equal numbers. Strings are dumped as JSON, so quotes and
// control characters in them stay visible.
std::string describe(const KeyValueStore::Value& value) {
    return std::visit(
        [](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int32_t>) return fmt::format("int {}", v);
            else if constexpr (std::is_same_v<V, float>) return fmt::format("float {}", v);
            else return fmt::format("string {}", Json(v).dump());
        },
        value);
}

bool sameStoreValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
    // The type is part of the value: a stored float 5 does not satisfy an expected 5, which reads
    // as an int. The scenario has to say 5.0 or {"float": 5}. Equal indexes also make the
    // std::get<float> on b valid below.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) return nearlyEqual(*fa, std::get<float>(b));
    return a == b;
}

// Looks at the shape only; checkStore() sees to it that the value is a boolean. There is no clash
// with the {"int": n} and {"float": x} forms, since those have a different single key.
bool isAbsenceSpec(const Json& value) { return value.is_object() && value.size() == 1 && value.contains("absent"); }

bool isFiniteNonNegative(const Json& value) {
    // The kind is tested first because get<double>() throws on a string, array or object.
    return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0.0;
}

// --- Conditions, shared by expect (checked once) and waitFor (polled until they hold).

struct ConditionScope {
    Engine& engine;
    // Trace events with a lower sequence number are not looked at.
    std::size_t traceFrom;
};

// What is wrong with the condition's JSON, or empty.
using ConditionCheck = std::string (*)(Engine& engine, const Json& spec);
// Why the condition does not hold, or empty when it does.
using ConditionTest = std::string (*)(const ConditionScope& scope, const Json& spec);

// One row of kConditions. The check has to pass before the test is called, since the tests take
// the kinds and keys in spec for granted.
struct Condition {
    std::string_view key;
    ConditionCheck check;
    ConditionTest test;
};

std::string checkScene(Engine&, const Json& spec) {
    // Only the form is checked; a name that belongs to no scene is accepted and simply never
    // matches in testScene().
    return spec.is_string() && !spec.get<std::string>().empty() ? "" : "takes a scene name";
}

std::string testScene(const ConditionScope& scope, const Json& spec) {
    // Only the active scene counts, even if a scene of the wanted name is loaded beside it.
    const Scene* active = scope.engine.scenes().activeScene();
    if (!active) return "no scene is active";
    if (active->name() == spec.get<std::string>()) return {};
    return fmt::format("the active scene is '{}', not '{}'", active->name(), spec.get<std::string>());
}

std::string checkStore(Engine&, const Json& spec) {
    if (!spec.is_object() || spec.empty()) return "takes an object of key: value";
    for (const auto& [key, value] : spec.items()) {
        // Handled before readStoreValue(), which knows no "absent" form and would reject it.
        if (isAbsenceSpec(value)) {
            if (!value["absent"].is_boolean()) return fmt::format("'{}': \"absent\" takes true or false", key);
            continue;
        }
        KeyValueStore::Value ignored;
        if (auto error = ScenarioRunner::readStoreValue(value, ignored); !error.empty())
            return fmt::format("'{}': {}", key, error);
    }
    return {};
}

std::string testStoreKey(const KeyValueStore& store, const std::string& key, const Json& spec) {
    const auto& values = store.values();
    const auto found = values.find(key);
    if (isAbsenceSpec(spec)) {
        // With {"absent": false} a value of whatever type will do; with {"absent": true} even an
        // empty string counts as a value and fails.
        const bool wantAbsent = spec["absent"].get<bool>();
        if (wantAbsent && found != values.end()) return fmt::format("'{}' holds {}, expected no value", key, describe(found->second));
        if (!wantAbsent && found == values.end()) return fmt::format("'{}' has no value, expected one", key);
        return {};
    }
    KeyValueStore::Value expected;
    // The returned error is ignored because checkStore() has read the same JSON without one.
    ScenarioRunner::readStoreValue(spec, expected);
    if (found == values.end()) return fmt::format("'{}' has no value, expected {}", key, describe(expected));
    if (!sameStoreValue(found->second, expected))
        return fmt::format("'{}' holds {}, expected {}", key, describe(found->second), describe(expected));
    return {};
}

std::string testStore(const ConditionScope& scope, const Json& spec) {
    for (const auto& [key, value] : spec.items())
        if (auto why = testStoreKey(scope.engine.store(), key, value); !why.empty()) return why;
    return {};
}

std::string checkActive(Engine&, const Json& spec) {
    if (!spec.is_object() || spec.empty()) return "takes an object of \"Object/Path\": true or false";
    for (const auto& [path, value] : spec.items())
        if (!value.is_boolean()) return fmt::format("'{}': takes true or false", path);
    return {};
}

std::string testActive(const ConditionScope& scope, const Json& spec) {
    const LoadedScenesContext scenes(scope.engine);
    for (const auto& [path, value] : spec.items()) {
        const SceneObject* object = scenes.findObject(path);
        // A missing object fails whichever state is wanted, so false means "there but inactive"
        // and not "gone".
        if (!object) return fmt::format("no object '{}' in the loaded scenes", path);
        const bool wanted = value.get<bool>();
        // Reached with a mismatch, the actual state is the opposite of the wanted one, which is
        // why the message derives both words from wanted.
        if (object->activeInHierarchy() != wanted)
            return fmt::format("'{}' is {}, expected {}", path, wanted ? "inactive" : "active", wanted ? "active" : "inactive");
    }
    return {};
}

// A value of a component type by name: a scene field, or a property (run-time state,
// getter and setter, static value).
struct NamedValue {
    const TypeInfo* type = nullptr;
    const FieldInfo* field = nullptr;
    const PropertyInfo* property = nullptr;
    std::string error;

    // Valid only when error is empty: with neither a field nor a property found, this would read
    // through a null property. A static property is the one case that can do without a component.
    bool needsComponent() const { return field || !property->isStatic; }
};

NamedValue resolveValue(Engine& engine, std::string_view typeName, std::string_view name) {
    const TypeInfo* type = engine.types().find(typeName);
    if (!type) return {.error = fmt::format("no component type '{}' is registered", typeName)};
    // Both lookups are kept, as the users differ: testField() prefers the field when both exist,
    // while the set verb looks at the property alone. On a miss the type stays set next to the
    // error, so callers test error first.
    NamedValue value{type, type->field(name), type->property(name), {}};
    if (!value.field && !value.property) value.error = fmt::format("{} has no field or property '{}'", type->name(), name);
    return value;
}

// "Type.Name" split at its first dot.
NamedValue resolveValue(Engine& engine, const Json& name) {
    if (!name.is_string()) return {.error = "takes \"Type.Name\""};
    const auto text = name.get<std::string>();
    const auto dot = text.find('.');
    if (dot == std::string::npos) return {.error = fmt::format("'{}' is not \"Type.Name\"", text)};
    // "Car.wheel.size" gives the type "Car" and the name "wheel.size". The views point into text,
    // which outlives the call.
    return resolveValue(engine, std::string_view(text).substr(0, dot), std::string_view(text).substr(dot + 1));
}

std::string checkField(Engine& engine, const Json& spec) {
    constexpr const char* kShape = R"(takes {"type": "Type", "name": "Field", "equals": value} (or "below"/"above": number))";
    if (!spec.is_object() || !spec.contains("type") || !spec.contains("name")) return kShape;
    // Set once a comparison key is seen, so a spec with just "type" and "name", which would test
    // nothing, is refused.
    bool compared = false;
    for (const auto& [key, value] : spec.items()) {
        if (key == "type" || key == "name") continue;
        if (key != "equals" && key != "below" && key != "above") return kShape;
        // "equals" takes JSON of any kind, as matches() copes with all of them; the bounds are
        // later read as doubles and so must be numbers.
        if (key != "equals" && !(value.is_number() && std::isfinite(value.get<double>())))
            return fmt::format("\"{}\" takes a number", key);
        compared = true;
    }
    if (!compared) return kShape;
    if (!spec["type"].is_string() || !spec["name"].is_string()) return "\"type\" and \"name\" take strings";
    // Resolving the names here makes a misspelt one fail the load instead of a step halfway
    // through the run.
    return resolveValue(engine, spec["type"].get<std::string>(), spec["name"].get<std::string>()).error;
}

// Why actual fails the bounds of spec ("below", "above"), or empty.
std::string outsideBounds(const Json& spec, const Json& actual) {
    for (const char* bound : {"below", "above"}) {
        if (!spec.contains(bound)) continue;
        if (!actual.is_number()) return fmt::format("is {}, not a number", actual.dump());
        const double limit = spec[bound].get<double>();
        const double v = actual.get<double>();
        // Both bounds are strict, so 5 is neither below 5 nor above 5. Written as !(v < limit),
        // the test also fails a NaN, for which every ordered comparison is false.
        if (bound == std::string_view("below") ? !(v < limit) : !(v > limit))
            return fmt::format("is {}, not {} {}", actual.dump(), bound, spec[bound].dump());
    }
    return {};
}

std::string testField(const ConditionScope& scope, const Json& spec) {
    const NamedValue value = resolveValue(scope.engine, spec["type"].get<std::string>(), spec["name"].get<std::string>());
    const LoadedScenesContext scenes(scope.engine);
    const Component* component = firstOfType(scope.engine, *value.type);
    // A component may be missing because its object is inactive or not there yet, so waitFor sees
    // this as one more reason to keep polling. Past this line the pointer is null only for a
    // static property.
    if (!component && value.needsComponent()) return fmt::format("no live {} in the loaded scenes", value.type->name());
    const Json actual = value.field ? value.field->write(*component, scenes) : value.property->get(component, scenes);
    const std::string name = fmt::format("{}.{}", value.type->name(), spec["name"].get<std::string>());
    // "equals" and the bounds may be combined, and then all of them have to hold.
    if (spec.contains("equals") && !matches(spec["equals"], actual))
        return fmt::format("{} is {}, expected {}", name, actual.dump(), spec["equals"].dump());
    if (std::string why = outsideBounds(spec, actual); !why.empty()) return name + " " + why;
    return {};
}

std::string checkTrace(Engine&, const Json& spec) {
    // An empty object is refused because matches() would accept any event for it. Field names are
    // not checked, so a misspelt one just finds no event.
    return spec.is_object() && !spec.empty() ? "" : R"(takes an object of event fields, e.g. {"kind": "scene_loaded"})";
}

// True when an event recorded since the scope's mark satisfies found. Polled every frame,
// so it reads the trace in place rather than copying it.
template <class Found>
bool anyEventSince(const ConditionScope& scope, Found&& found) {
    // The walk goes on to the end, but once any is set the || skips found for the remaining
    // events.
    bool any = false;
    scope.engine.trace().forEachSince(scope.traceFrom, [&](const Json& event) { any = any || found(event); });
    return any;
}

// One single event has to carry all the fields in spec; two events that hold half of them each do
// not add up to a match.
std::string testTrace(const ConditionScope& scope, const Json& spec) {
    if (anyEventSince(scope, [&](const Json& event) { return matches(spec, event); })) return {};
    return fmt::format("no trace event matches {}", spec.dump());
}

// The same events as trace, with none allowed to match: what must not have happened.
std::string testNoTrace(const ConditionScope& scope, const Json& spec) {
    // Keeps the first offending event for the message. The empty string can stand for "none"
    // because a dumped event never is empty.
    std::string first;
    scope.engine.trace().forEachSince(scope.traceFrom, [&](const Json& event) {
        if (first.empty() && matches(spec, event)) first = event.dump();
    });
    return first.empty() ? "" : fmt::format("a trace event matches {}: {}", spec.dump(), first);
}

std::string checkLog(Engine&, const Json& spec) { return spec.is_string() ? "" : "takes a piece of text"; }

std::string testLog(const ConditionScope& scope, const Json& spec) {
    // The search is for a substring and is case-sensitive. An empty text is allowed and is found
    // in any log event.
    const auto text = spec.get<std::string>();
    if (anyEventSince(scope, [&](const Json& event) {
            return event["kind"] == "log" && event.value("text", std::string()).find(text) != std::string::npos;
        }))
        return {};
    return fmt::format("no log line contains {}", Json(text).dump());
}

// These two wrap the UI text condition, whose functions take other parameters than ConditionCheck
// and ConditionTest do.
std::string checkText(Engine&, const Json& spec) { return checkTextCondition(spec); }
std::string testText(const ConditionScope& scope, const Json& spec) { return testTextCondition(scope.engine, spec); }

// The motion conditions take the engine only.
template <std::string (*F)(Engine&, const Json&)>
std::string onEngine(const ConditionScope& scope, const Json& spec) {
    // F is a template argument rather than a captured value, so each instance is a plain function
    // whose address fits the constexpr table.
    return F(scope.engine, spec);
}

// A new condition needs a row here and a larger array size; a size without its row would leave an
// entry with null function pointers. trace and noTrace share a check because they take the same
// JSON and differ only in what a match means.
constexpr std::array<Condition, 11> kConditions{{
    {"scene", checkScene, testScene},
    {"store", checkStore, testStore},
    {"active", checkActive, testActive},
    {"field", checkField, testField},
    {"trace", checkTrace, testTrace},
    {"noTrace", checkTrace, testNoTrace},
    {"log", checkLog, testLog},
    {"near", MotionConditions::checkNear, onEngine<MotionConditions::testNear>},
    {"speed", MotionConditions::checkSpeed, onEngine<MotionConditions::testSpeed>},
    {"upright", MotionConditions::checkUpright, onEngine<MotionConditions::testUpright>},
    {"text", checkText, testText},
}};

const Condition* conditionNamed(std::string_view key) {
    for (const Condition& c : kConditions)
        if (c.key == key) return &c;
    return nullptr;
}

std::string checkConditions(Engine& engine, const Json& spec) {
    // An empty object is refused since firstUnmet() would find nothing unmet in it and the step
    // would always pass.
    if (!spec.is_object() || spec.empty())
        return R"(takes an object of conditions: scene, store, active, field, trace, log, near, speed, upright, text)";
    for (const auto& [key, value] : spec.items()) {
        const Condition* condition = conditionNamed(key);
        if (!condition) return fmt::format("unknown condition '{}' (scene, store, active, field, trace, log, near, speed, upright, text)", key);
        if (auto error = condition->check(engine, value); !error.empty()) return fmt::format("{}: {}", key, error);
    }
    return {};
}

// Why the first condition that fails does not hold, or empty when all hold.
std::string firstUnmet(const ConditionScope& scope, const Json& spec) {
    // The conditions are joined by "and". They are tried in the order in which the JSON object
    // holds its keys, which for nlohmann::json is sorted and not as written. conditionNamed()
    // cannot return null here, as checkConditions() has turned unknown keys away.
    for (const auto& [key, value] : spec.items())
        if (auto why = conditionNamed(key)->test(scope, value); !why.empty()) return fmt::format("{}: {}", key, why);
    return {};
}

// --- Calls.

struct CallTarget {
    const TypeInfo* type = nullptr;
    const OperationInfo* operation = nullptr;
    std::string error;
};

CallTarget resolveCall(Engine& engine, const Json& name) {
    if (!name.is_string()) return {nullptr, nullptr, "takes \"Type.Operation\""};
    const auto text = name.get<std::string>();
    // Split at the first dot, as for values: "Door.Open" gives the type "Door" and the operation
    // "Open".
    const auto dot = text.find('.');
    if (dot == std::string::npos) return {nullptr, nullptr, fmt::format("'{}' is not \"Type.Operation\"", text)};
    const TypeInfo* type = engine.types().find(std::string_view(text).substr(0, dot));
    if (!type) return {nullptr, nullptr, fmt::format("no component type '{}' is registered", text.substr(0, dot))};
    const OperationInfo* operation = type->operation(std::string_view(text).substr(dot + 1));
    if (!operation) return {type, nullptr, fmt::format("{} has no operation '{}'", type->name(), text.substr(dot + 1))};
    return {type, operation, {}};
}

std::string checkCall(Engine& engine, const Json& step) {
    const CallTarget target = resolveCall(engine, step["call"]);
    if (!target.error.empty()) return target.error;
    // A step without "args" is treated as a call with no arguments, here and in runCall().
    const Json args = step.value("args", Json::array());
    if (!args.is_array()) return "\"args\" takes an array";
    // Only the number of arguments is compared. Their kinds are not looked at, so a fault that
    // invoke() reports in them fails the step at run time.
    const std::size_t wanted = target.operation->argumentTypes.size();
    if (args.size() != wanted)
        return fmt::format("{}.{} takes {} argument(s), the step gives {}", target.type->name(), target.operation->name,
                           wanted, args.size());
    return {};
}

StepOutcome runCall(const StepCall& call) {
    const CallTarget target = resolveCall(call.engine, call.step["call"]);
    const LoadedScenesContext scenes(call.engine);
    // Looked up when the step runs, not at load, because earlier steps may have brought the
    // component into being. Unlike a static property, an operation cannot do without one.
    Component* component = firstOfType(call.engine, *target.type);
    if (!component) return StepOutcome::failed(fmt::format("no live {} in the loaded scenes", target.type->name()));
    const std::string error = target.operation->invoke(*component, call.step.value("args", Json::array()), scenes);
    if (!error.empty())
        return StepOutcome::failed(fmt::format("{}.{}: {}", target.type->name(), target.operation->name, error));
    return StepOutcome::done();
}

// --- Setting properties.

std::string checkSet(Engine& engine, const Json& step) {
    const NamedValue value = resolveValue(engine, step["set"]);
    if (!value.error.empty()) return value.error;
    // A name that is only a scene field ends here too: the field condition can read it, but set
    // works through a property's setter.
    if (!value.property || !value.property->set)
        return fmt::format("{}.{} cannot be set (only properties with a setter can)", value.type->name(),
                           step["set"].get<std::string>().substr(value.type->name().size() + 1));
    // Tests for the key alone, so null counts as a value; whether the value suits the property is
    // for the setter to say in runSet().
    if (!step.contains("value")) return "\"value\" is missing";
    return {};
}

StepOutcome runSet(const StepCall& call) {
    const NamedValue value = resolveValue(call.engine, call.step["set"]);
    const LoadedScenesContext scenes(call.engine);
    Component* component = firstOfType(call.engine, *value.type);
    // For a static property the setter may be called with a null component.
    if (!component && value.needsComponent())
        return StepOutcome::failed(fmt::format("no live {} in the loaded scenes", value.type->name()));
    if (auto error = value.property->set(component, call.step["value"], scenes); !error.empty())
        return StepOutcome::failed(fmt::format("{}: {}", call.step["set"].get<std::string>(), error));
    return StepOutcome::done();
}

// --- Waits.

StepOutcome runWait(const StepCall& call) {
    const float seconds = call.step["wait"].get<float>();
    // A wait of 1 with 0.99995 s gone is done, as 0.99995 + 0.0001 passes 1; without the slack it
    // could last a frame longer. A wait of 0 is done at its first poll and holds nothing up.
    return call.elapsed() + kTimeSlack >= seconds ? StepOutcome::done() : StepOutcome::pending();
}

std::string checkWaitFor(Engine& engine, const Json& step) {
    if (auto error = checkConditions(engine, step["waitFor"]); !error.empty()) return error;
    // Zero passes isFiniteNonNegative() but is refused here, since such a step would fail at its
    // first poll unless the conditions already held.
    if (step.contains("timeout") && !(isFiniteNonNegative(step["timeout"]) && step["timeout"].get<double>() > 0.0))
        return "\"timeout\" takes a number of seconds > 0";
    return {};
}

StepOutcome runWaitFor(const StepCall& call) {
    // Tested before the clock, so conditions that come true at the very poll where the time runs
    // out still pass. The mark limits trace conditions to events recorded since this step began.
    const std::string unmet = firstUnmet(ConditionScope{call.engine, call.traceMark}, call.step["waitFor"]);
    if (unmet.empty()) return StepOutcome::done();
    const float timeout = call.step.value("timeout", kDefaultTimeout);
    if (call.elapsed() + kTimeSlack >= timeout)
        return StepOutcome::failed(fmt::format("timed out after {} s; {}", timeout, unmet));
    return StepOutcome::pending();
}

StepOutcome runExpect(const StepCall& call) {
    // A mark of 0 lets trace conditions see events from before this step, which waitFor does not.
    // There is no pending outcome: the conditions hold at this poll or the step fails.
    const std::string unmet = firstUnmet(ConditionScope{call.engine, 0}, call.step["expect"]);
    return unmet.empty() ? StepOutcome::done() : StepOutcome::failed(unmet);
}

// --- Simple switches.

ScenarioRunner::StepCheck takesNonNegativeNumber(std::string verb) {
    // The verb is captured by copy because the returned check outlives this call. step[verb] is
    // there to read, as the runner picks a check by the verb key it found in the step.
    return [verb](const Json& step) {
        return isFiniteNonNegative(step[verb]) ? std::string()
                                               : fmt::format("'{}' takes a number >= 0, not {}", verb, step[verb].dump());
    };
}

ScenarioRunner::StepCheck takesBool(std::string verb) {
    return [verb](const Json& step) {
        return step[verb].is_boolean() ? std::string() : fmt::format("'{}' takes true or false, not {}", verb, step[verb].dump());
    };
}

} // namespace

// The checks capture engine by reference and are stored in the runner, so the engine has to
// outlive it.
void addBuiltInSteps(ScenarioRunner& runner, Engine& engine) {
    runner.addStep("wait", runWait, takesNonNegativeNumber("wait"));
    runner.addStep(
        "waitFor", runWaitFor, [&engine](const Json& step) { return checkWaitFor(engine, step); }, {"timeout"});
    runner.addStep("expect", runExpect, [&engine](const Json& step) {
        return checkConditions(engine, step["expect"]);
    });
    runner.addStep(
        "call", runCall, [&engine](const Json& step) { return checkCall(engine, step); }, {"args"});
    runner.addStep(
        "set", runSet, [&engine](const Json& step) { return checkSet(engine, step); }, {"value"});
    runner.addStep(
        "setTimeScale",
        [](const StepCall& call) {
            // The step only sets the scale and ends; later steps run under it until one sets
            // another. Waits and timeouts keep their length even at a scale of 0, as they count
            // unscaled time.
            Time::timeScale(call.step["setTimeScale"].get<float>());
            return StepOutcome::done();
        },
        takesNonNegativeNumber("setTimeScale"));
    runner.addStep(
        "pause",
        [](const StepCall& call) {
            call.engine.setApplicationPaused(call.step["pause"].get<bool>());
            return StepOutcome::done();
        },
        takesBool("pause"));
    runner.addStep(
        "network",
        [](const StepCall& call) {
            // Negated because the step says whether there is a network: {"network": false} forces
            // the application offline and true lifts that again.
            call.engine.application().forceOffline(!call.step["network"].get<bool>());
            return StepOutcome::done();
        },
        takesBool("network"));
    addUiSteps(runner);
}

} // namespace engine
