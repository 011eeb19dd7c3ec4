#pragma once

namespace engine {

class ScenarioRunner;

// Adds the accelerometer verb to a scenario runner (docs/scenarios.md):
//   {"accelerometer": [0.5, -0.87, 0]}   holds that reading (g) from now on
//   {"accelerometer": null}              lets go, back to the keyboard tilt
// It fails when the engine has no Accelerometer.
void addAccelerometerSteps(ScenarioRunner& runner);

} // namespace engine
