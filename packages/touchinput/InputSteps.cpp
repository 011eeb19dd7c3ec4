/*
 * Gives scenarios three steps that play the driver: "hold" keeps axes and keys pressed for a time,
 * "touch" moves a finger over the screen, and "driveTo" steers a vehicle to an object. Each has a
 * check that returns an error text, empty when the step is well formed, and a run function that is
 * called again until it stops returning pending. The run functions read the step's JSON afresh on
 * each call and ignore reading errors, so they rely on the check having passed. Touch and driveTo
 * carry their progress between calls in a shared object, while hold needs only the elapsed time.
 */
#include "packages/touchinput/InputSteps.h"

#include "engine/loop/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldCodec.h"
#include "engine/testing/LoadedScenesContext.h"
#include "engine/testing/ScenarioRunner.h"
#include "packages/touchinput/Autopilot.h"
#include "packages/touchinput/Key.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages::touchinput {
namespace {

using Json = nlohmann::json;
using engine::StepCall;
using engine::StepOutcome;

// Frame times add up in float: a hold due to end within this many seconds has ended.
constexpr float kTimeSlack = 1e-4f;
constexpr std::string_view kKeyPrefix = "key";
constexpr const char* kNoInput = "the engine has no touch input system (the app adds it)";

// --- hold

struct HeldAxis {
    Axis axis;
    float value;
};
struct HeldKey {
    int32_t code;
    bool held;
};
// The inputs one hold step names, so that release lets go of just those and leaves other held
// input alone.
struct Hold {
    std::vector<HeldAxis> axes;
    std::vector<HeldKey> keys;
};

// "key32" gives 32; anything else gives nothing.
std::optional<int32_t> keyCodeIn(std::string_view name) {
    if (!name.starts_with(kKeyPrefix) || name.size() == kKeyPrefix.size()) return std::nullopt;
    const std::string_view digits = name.substr(kKeyPrefix.size());
    int32_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // The whole rest of the name must be a number: "key32a" stops at the a and is refused, "key-1"
    // fails on its sign, and a value too large for int32_t comes back as an error.
    if (error != std::errc() || end != digits.data() + digits.size() || code < 0) return std::nullopt;
    return code;
}

// Returns the error text, or an empty string on success; after an error, out may already hold the
// entries read before it.
std::string readHold(const Json& spec, Hold& out) {
    if (!spec.is_object() || spec.empty())
        return R"(takes an object of axes and keys, e.g. {"Vertical": 1, "Horizontal": -0.5, "key32": true})";
    for (const auto& [name, value] : spec.items()) {
        if (const auto axis = engine::enumFromName<Axis>(name)) {
            // The type is tested first because get<double>() throws on a value that is not a
            // number.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || std::fabs(value.get<double>()) > 1.0)
                return fmt::format("'{}' takes a number from -1 to 1, not {}", name, value.dump());
            out.axes.push_back({*axis, value.get<float>()});
        } else if (const auto code = keyCodeIn(name)) {
            if (!value.is_boolean()) return fmt::format("'{}' takes true or false, not {}", name, value.dump());
            out.keys.push_back({*code, value.get<bool>()});
        } else {
            return fmt::format("unknown input '{}' (Horizontal, Vertical, or key<code> such as key32)", name);
        }
    }
    return {};
}

std::string checkHold(const Json& step) {
    Hold ignored;
    if (auto error = readHold(step["hold"], ignored); !error.empty()) return error;
    // Asked before the lookup below: operator[] on a const Json needs the key to exist.
    if (!step.contains("seconds")) return R"(a hold needs "seconds")";
    const Json& seconds = step["seconds"];
    if (!seconds.is_number() || !std::isfinite(seconds.get<double>()) || seconds.get<double>() < 0.0)
        return fmt::format("\"seconds\" takes a number >= 0, not {}", seconds.dump());
    return {};
}

// A key given as false is let go here, not skipped.
void apply(const Hold& hold, DirectInput& input) {
    for (const HeldAxis& a : hold.axes) input.holdAxis(a.axis, a.value);
    for (const HeldKey& k : hold.keys) input.holdKey(k.code, k.held);
}

// Axes go to 0 and keys go up whatever they were before the step; earlier values are not restored.
void release(const Hold& hold, DirectInput& input) {
    for (const HeldAxis& a : hold.axes) input.holdAxis(a.axis, 0.0f);
    for (const HeldKey& k : hold.keys) input.holdKey(k.code, false);
}

// Held again at every frame boundary, so a hold outlasts an app pause that let go of
// everything: it picks up again once the app is back.
StepOutcome runHold(const StepCall& call) {
    TouchInputSystem* input = call.engine.get<TouchInputSystem>();
    if (!input) return StepOutcome::failed(kNoInput);
    Hold hold;
    readHold(call.step["hold"], hold);
    // With "seconds" 0.5, a call at 0.49995 already ends the hold, as 0.49995 + 0.0001 passes 0.5.
    // The test comes before the inputs are applied, so a hold of 0 seconds ends on its first call
    // without pressing anything.
    if (call.elapsed() + kTimeSlack >= call.step["seconds"].get<float>()) {
        release(hold, input->direct());
        return StepOutcome::done();
    }
    // During a pause nothing is pressed again, but the step stays pending and the end test above
    // still runs.
    if (!call.engine.applicationPaused()) apply(hold, input->direct());
    return StepOutcome::pending();
}

// --- touch

struct FingerMove {
    TouchPhase phase;
    // Set for Began and Moved and empty for the other phases; readMove sees to this, and perform
    // reads it unchecked on the strength of it.
    std::optional<glm::vec2> at;
};
struct TouchScript {
    std::vector<FingerMove> moves;
    int32_t finger = 0;
};

std::string readMove(const Json& entry, const engine::ValueContext& context, FingerMove& out) {
    if (!entry.is_object() || !entry.contains("phase"))
        return R"(each entry is an object such as {"phase": "Moved", "at": [x, y]})";
    // A misspelt key is reported instead of being passed over.
    for (const auto& [key, value] : entry.items())
        if (key != "phase" && key != "at") return fmt::format("unknown key '{}' in a touch entry", key);
    if (auto error = engine::FieldCodec<TouchPhase>::read(entry["phase"], out.phase, context); !error.empty())
        return fmt::format("phase: {} (Began, Moved, Stationary, Ended, Canceled)", error);
    const bool placed = out.phase == TouchPhase::Began || out.phase == TouchPhase::Moved;
    // One comparison catches both mistakes: a phase that needs a position without one, and a phase
    // that takes none but was given one.
    if (placed != entry.contains("at"))
        return placed ? fmt::format("{} needs \"at\": [x, y]", engine::enumName(out.phase))
                      : fmt::format("{} keeps the finger where it is and takes no \"at\"", engine::enumName(out.phase));
    if (placed) {
        glm::vec2 at{};
        if (auto error = engine::FieldCodec<glm::vec2>::read(entry["at"], at, context); !error.empty())
            return fmt::format("at: {}", error);
        out.at = at;
    }
    return {};
}

// Began first, then Moved or Stationary entries, and Ended or Canceled last.
std::string checkOrder(const std::vector<FingerMove>& moves) {
    // With at least two entries, none is both first and last, so the two rules in the loop cannot
    // contradict each other.
    if (moves.size() < 2) return "a touch has at least a Began and an Ended or Canceled entry";
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const TouchPhase phase = moves[i].phase;
        const bool first = i == 0;
        const bool last = i + 1 == moves.size();
        // Each comparison works both ways. Of three entries, 0 must be Began and 1 and 2 must not;
        // 0 and 1 must have the finger down and 2 must not.
        if ((phase == TouchPhase::Began) != first) return fmt::format("entry {}: only the first entry is Began", i);
        if (isDown(phase) == last) return fmt::format("entry {}: only the last entry is Ended or Canceled", i);
    }
    return {};
}

// Used by the check and again on each frame of the run. Entry numbers in the errors count from 0,
// and without "finger" the touch belongs to finger 0.
std::string readTouch(const Json& step, const engine::ValueContext& context, TouchScript& out) {
    const Json& entries = step["touch"];
    if (!entries.is_array()) return R"(takes an array of entries, one a frame, from {"phase": "Began", "at": [x, y]})";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FingerMove move{};
        if (auto error = readMove(entries[i], context, move); !error.empty()) return fmt::format("entry {}: {}", i, error);
        out.moves.push_back(move);
    }
    if (auto error = checkOrder(out.moves); !error.empty()) return error;
    if (step.contains("finger")) {
        const Json& finger = step["finger"];
        if (auto error = engine::FieldCodec<int32_t>::read(finger, out.finger, context); !error.empty() || out.finger < 0)
            return fmt::format("\"finger\" takes an integer >= 0, not {}", finger.dump());
    }
    return {};
}

void perform(const FingerMove& move, int32_t finger, TouchTracker& screen) {
    switch (move.phase) {
    case TouchPhase::Began: screen.fingerDown(finger, *move.at); break;
    case TouchPhase::Moved: screen.fingerMoved(finger, *move.at); break;
    // The finger stays where it was, so the entry only lets a frame go by.
    case TouchPhase::Stationary: break;
    case TouchPhase::Ended: screen.fingerUp(finger); break;
    case TouchPhase::Canceled: screen.fingerCanceled(finger); break;
    }
}

// How far the touch step that is running has got. Steps run one at a time, and each one
// begins with its own trace event, so the trace mark tells a new step from the one going on.
struct TouchProgress {
    // Empty until the first touch step runs, which makes it differ from whatever mark that step
    // brings.
    std::optional<std::size_t> step;
    std::size_t next = 0;
};

// Performs one entry a call: a script of three returns pending, pending, then done.
StepOutcome runTouch(TouchProgress& progress, const StepCall& call) {
    TouchInputSystem* input = call.engine.get<TouchInputSystem>();
    if (!input) return StepOutcome::failed(kNoInput);
    // Must come before next is used, or a new step would begin where the former one ended.
    if (progress.step != call.traceMark) progress = TouchProgress{call.traceMark, 0};
    TouchScript script;
    readTouch(call.step, engine::LoadedScenesContext(call.engine), script);
    // The index is in range: checkOrder refuses scripts shorter than two entries, and the step is
    // done as soon as next reaches the end.
    perform(script.moves[progress.next], script.finger, input->touchScreen());
    ++progress.next;
    return progress.next == script.moves.size() ? StepOutcome::done() : StepOutcome::pending();
}

// --- driveTo

constexpr float kDefaultCruise = 10.0f;
// A driver reversing creeps.
constexpr float kDefaultReverseCruise = 2.5f;
constexpr float kDefaultRadius = 3.0f;
constexpr float kDefaultDriveTimeout = 60.0f;
// Below this speed (m/s) inside the radius the vehicle has stopped there.
constexpr float kStoppedSpeed = 0.5f;

// One driveTo step as read from its JSON. Members whose keys are missing keep the defaults given
// here, apart from speed, which has its own default in reverse.
struct Drive {
    std::string target;
    std::string vehicle;
    std::vector<std::string> via;
    bool reverse = false;
    std::string aim; // empty: the body's origin
    float speed = kDefaultCruise;
    float radius = kDefaultRadius;
    float timeout = kDefaultDriveTimeout;

    Autopilot::Direction direction() const {
        return reverse ? Autopilot::Direction::Reverse : Autopilot::Direction::Forward;
    }
    // Waypoints first, in order, then the target itself.
    std::size_t pointCount() const { return via.size() + 1; }
    // With two waypoints, points 0 and 1 come from via and point 2 is the target.
    const std::string& point(std::size_t i) const { return i < via.size() ? via[i] : target; }
};

// A missing key is no error and leaves out untouched, so the default already in it stands.
std::string readPositive(const Json& step, const char* key, float& out) {
    if (!step.contains(key)) return {};
    const Json& value = step[key];
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0.0)
        return fmt::format("\"{}\" takes a number > 0, not {}", key, value.dump());
    out = value.get<float>();
    return {};
}

std::string readReverseAndAim(const Json& step, Drive& out) {
    if (step.contains("reverse")) {
        if (!step["reverse"].is_boolean())
            return fmt::format("\"reverse\" takes true or false, not {}", step["reverse"].dump());
        out.reverse = step["reverse"].get<bool>();
    }
    if (out.reverse) out.speed = kDefaultReverseCruise;
    if (step.contains("aim")) {
        const Json& aim = step["aim"];
        if (!aim.is_string() || aim.get_ref<const std::string&>().empty())
            return fmt::format("\"aim\" takes the path of a part of the vehicle, not {}", aim.dump());
        out.aim = aim.get<std::string>();
    }
    return {};
}

std::string readDrive(const Json& step, Drive& out) {
    if (!step["driveTo"].is_string() || step["driveTo"].get_ref<const std::string&>().empty())
        return "'driveTo' takes the path of the object to drive to";
    out.target = step["driveTo"].get<std::string>();
    if (!step.contains("vehicle") || !step["vehicle"].is_string())
        return "a driveTo needs \"vehicle\": the path of the vehicle to drive";
    out.vehicle = step["vehicle"].get<std::string>();
    if (step.contains("via")) {
        const Json& via = step["via"];
        if (!via.is_array()) return "\"via\" takes an array of object paths";
        for (const Json& path : via) {
            if (!path.is_string()) return fmt::format("\"via\" takes object paths, not {}", path.dump());
            out.via.push_back(path.get<std::string>());
        }
    }
    // Has to run before "speed" is read: reversing lowers the cruise to 2.5, and a given "speed"
    // of 4 must then replace that, not be overwritten by it.
    if (auto error = readReverseAndAim(step, out); !error.empty()) return error;
    for (auto [key, value] : {std::pair{"speed", &out.speed}, {"radius", &out.radius}, {"timeout", &out.timeout}})
        if (auto error = readPositive(step, key, *value); !error.empty()) return error;
    return {};
}

// Checks the form only. Whether the named objects exist comes out in runDrive, while the step
// runs.
std::string checkDrive(const Json& step) {
    Drive ignored;
    return readDrive(step, ignored);
}

std::string fmtPoint(glm::vec3 v) { return fmt::format("[{:.1f}, {:.1f}, {:.1f}]", v.x, v.y, v.z); }

// How far the driveTo that is running has got along its waypoints (told apart as for touch),
// and where each of its points was last seen: a point that is gone since (a trigger that
// removes itself on contact) is still driven to there.
struct DriveProgress {
    std::optional<std::size_t> step;
    std::size_t waypoint = 0;
    // One slot for each point of the drive, sized by begin; locate indexes it without a check.
    std::vector<std::optional<glm::vec3>> seen;
};

// Where point i of the drive is now, or was last seen; nothing if it was never there.
std::optional<glm::vec3> locate(const Drive& drive, std::size_t i, const engine::LoadedScenesContext& scenes,
                                DriveProgress& progress) {
    // A found object refreshes its slot on each call, so a moving target is followed; one that is
    // gone leaves the last position in place.
    if (const engine::SceneObject* object = scenes.findObject(drive.point(i)))
        progress.seen[i] = object->transform().position();
    return progress.seen[i];
}

// Looks up all points at the start, so one that vanishes before its turn still has a place to
// drive to. A point missing now is not yet an error: runDrive looks again when its turn comes.
void begin(const Drive& drive, const engine::LoadedScenesContext& scenes, std::size_t mark, DriveProgress& progress) {
    progress = DriveProgress{mark, 0, std::vector<std::optional<glm::vec3>>(drive.pointCount())};
    for (std::size_t i = 0; i < drive.pointCount(); ++i) locate(drive, i, scenes, progress);
}

// Writes all three controls each time, so a throttle or brake from an earlier frame does not
// linger.
void holdControls(const Autopilot::Controls& c, DirectInput& input) {
    input.holdAxis(Axis::Horizontal, c.horizontal);
    input.holdAxis(Axis::Vertical, c.vertical);
    input.holdKey(codeOf(Key::Space), c.brake);
}

// A waypoint counts as passed once the aimed point is within this of it, or has gone by it
// close enough (it lies behind, the way the vehicle drives, within three times this).
bool passed(const Autopilot& pilot, const Autopilot::Vehicle& vehicle, glm::vec3 waypoint, float passRadius) {
    const float distance = Autopilot::groundDistance(vehicle.aimPoint(), waypoint);
    // With a passRadius of 4, a waypoint 10 m away but behind counts as passed, which spares the
    // vehicle a turn back; at 13 m it does not, and the vehicle has to come round for it.
    return distance <= passRadius ||
           (std::fabs(pilot.travelBearing(vehicle, waypoint)) > 90.0f && distance <= 3.0f * passRadius);
}

// DirectInput keeps what it was last given, so each ending of a drive that has an input system
// goes through here to let go of steering, throttle and brake.
StepOutcome finishDrive(StepOutcome outcome, DirectInput& input) {
    holdControls({}, input);
    return outcome;
}

// The vehicle as the autopilot sees it, with the aimed part's place in the body's frame.
std::optional<std::string> readVehicle(const Drive& drive, const engine::LoadedScenesContext& scenes,
                                       Autopilot::Vehicle& out) {
    // Returns the error text, or nothing when out has been filled. The path may name a part below
    // the body, since the body is looked for up through the parents.
    const engine::SceneObject* named = scenes.findObject(drive.vehicle);
    const engine::Rigidbody* body = named ? named->getComponentInParent<engine::Rigidbody>() : nullptr;
    if (!body)
        return named ? fmt::format("'{}' has no physics body", drive.vehicle)
                     : fmt::format("no vehicle '{}' in the loaded scenes", drive.vehicle);
    const engine::Transform& pose = body->sceneObject().transform();
    out = Autopilot::Vehicle{pose.position(), pose.rotation(), body->velocity()};
    if (drive.aim.empty()) return std::nullopt;
    const engine::SceneObject* part = scenes.findObject(drive.aim);
    if (!part) return fmt::format("no object '{}' to aim with", drive.aim);
    // A part of another body would move on its own, and its offset would not stay fixed to this
    // vehicle.
    if (part->getComponentInParent<engine::Rigidbody>() != body)
        return fmt::format("'{}' is not a part of '{}'", drive.aim, drive.vehicle);
    // Turns the world offset back into the body's frame, so that aimPoint() gives the part's
    // position again. For a body at (10, 0, 0) facing +x, a part at (7, 0, 0) gives (0, 0, -3):
    // three metres towards the tail.
    out.aim = glm::inverse(out.rotation) * (part->transform().position() - out.position);
    return std::nullopt;
}

// On each call, reads the vehicle's pose, moves past the waypoints already reached, tests for
// arrival and then for the timeout, and otherwise holds the controls for this frame.
StepOutcome runDrive(DriveProgress& progress, const StepCall& call) {
    TouchInputSystem* input = call.engine.get<TouchInputSystem>();
    if (!input) return StepOutcome::failed(kNoInput);
    Drive drive;
    readDrive(call.step, drive);
    const engine::LoadedScenesContext scenes(call.engine);
    // Comes before the first locate in the loop, which needs seen sized for this drive.
    if (progress.step != call.traceMark) begin(drive, scenes, call.traceMark, progress);
    Autopilot::Vehicle vehicle;
    if (auto error = readVehicle(drive, scenes, vehicle)) return finishDrive(StepOutcome::failed(*error), input->direct());
    const Autopilot pilot(drive.speed, drive.direction());
    // Faster drives pass waypoints from further off: a cruise of 10 gives max(3, 4) = 4 m with the
    // default radius, while reversing at 2.5 stays at 3 m.
    const float passRadius = std::max(drive.radius, 0.4f * drive.speed);
    glm::vec3 aim{0.0f};
    // Several waypoints can fall away in one call. The target itself is not subject to passing, so
    // waypoint stops at via.size() and point() stays in range.
    while (true) {
        const std::optional<glm::vec3> point = locate(drive, progress.waypoint, scenes, progress);
        if (!point)
            return finishDrive(
                StepOutcome::failed(fmt::format("no object '{}' to drive to", drive.point(progress.waypoint))),
                input->direct());
        aim = *point;
        if (progress.waypoint == drive.via.size() || !passed(pilot, vehicle, aim, passRadius)) break;
        ++progress.waypoint;
    }
    const glm::vec3 from = vehicle.aimPoint();
    const float distance = Autopilot::groundDistance(from, aim);
    const bool atEnd = progress.waypoint >= drive.via.size();
    // Being near is not enough, the vehicle must also have nearly stopped. This stands before the
    // timeout, so arriving on the last frame still counts as success.
    if (atEnd && distance <= drive.radius && glm::length(vehicle.velocity) < kStoppedSpeed)
        return finishDrive(StepOutcome::done(), input->direct());
    if (call.elapsed() > drive.timeout) {
        return finishDrive(StepOutcome::failed(fmt::format(
                               "'{}' did not reach '{}' within {} s: it is at {}, {:.1f} m from '{}', moving at {:.1f} m/s",
                               drive.vehicle, drive.target, drive.timeout, fmtPoint(from), distance,
                               drive.point(progress.waypoint), glm::length(vehicle.velocity))),
                           input->direct());
    }
    // A stopAt of 0 takes waypoints without braking to a halt. For the target, a radius of 3 plans
    // a stop 1.5 m short of it: from 10 m away the speed is held to sqrt(2 * 2 * 8.5), about 5.8
    // m/s.
    if (!call.engine.applicationPaused())
        holdControls(pilot.steer(vehicle, aim, atEnd ? drive.radius : 0.0f), input->direct());
    return StepOutcome::pending();
}

} // namespace

// The names in braces are the keys each step reads besides its own. The engine is captured by
// reference in the touch check, so it must outlive the runner's use of that check.
void addInputSteps(engine::ScenarioRunner& runner, engine::Engine& engine) {
    runner.addStep("hold", runHold, checkHold, {"seconds"});
    // Shared, so that the progress outlives this function and copies of the lambda all work on the
    // same one.
    auto progress = std::make_shared<TouchProgress>();
    runner.addStep(
        "touch", [progress](const StepCall& call) { return runTouch(*progress, call); },
        [&engine](const Json& step) {
            TouchScript ignored;
            return readTouch(step, engine::LoadedScenesContext(engine), ignored);
        },
        {"finger"});
    auto drive = std::make_shared<DriveProgress>();
    runner.addStep(
        "driveTo", [drive](const StepCall& call) { return runDrive(*drive, call); }, checkDrive,
        {"vehicle", "via", "reverse", "aim", "speed", "radius", "timeout"});
}

} // namespace packages::touchinput
