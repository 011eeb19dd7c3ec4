/*
 * Adds the scenario step "accelerometer", which holds a reading or lets it go. The check and the
 * run parse the value with the same function, so they agree on what counts as a reading.
 */
#include "engine/input/AccelerometerSteps.h"

#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/testing/ScenarioRunner.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {
namespace {

using Json = nlohmann::json;

// [x, y, z] as three finite numbers; false for anything else.
bool readReading(const Json& value, glm::vec3& out) {
    // On failure out may be partly filled, so callers use it only after true.
    if (!value.is_array() || value.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return false;
        out[static_cast<glm::length_t>(i)] = value[i].get<float>();
    }
    return true;
}

StepOutcome runAccelerometer(const StepCall& call) {
    Accelerometer* accelerometer = call.engine.get<Accelerometer>();
    if (!accelerometer) return StepOutcome::failed("the engine has no accelerometer (the app adds it)");
    const Json& value = call.step["accelerometer"];
    glm::vec3 reading{};
    // Null is the accepted way to reach the release; the check reports other values that are not
    // readings.
    if (readReading(value, reading)) accelerometer->hold(reading);
    else accelerometer->release();
    return StepOutcome::done();
}

std::string checkAccelerometer(const Json& step) {
    const Json& value = step["accelerometer"];
    glm::vec3 ignored{};
    // An empty string means no complaint: [0, -1, 0] and null pass, [0, -1] gets the message.
    if (value.is_null() || readReading(value, ignored)) return {};
    return "takes [x, y, z] (three finite numbers, in g), or null to let go, not " + value.dump();
}

} // namespace

void addAccelerometerSteps(ScenarioRunner& runner) {
    // The name must match the key both functions look up in the step.
    runner.addStep("accelerometer", runAccelerometer, checkAccelerometer);
}

} // namespace engine
