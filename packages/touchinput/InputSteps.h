#pragma once

namespace engine {
class Engine;
class ScenarioRunner;
}

namespace packages::touchinput {

// Adds the input verbs to a scenario runner (docs/scenarios.md):
//   {"hold": {"Vertical": 1, "Horizontal": -0.5, "key32": true}, "seconds": 2}
//   {"touch": [{"phase": "Began", "at": [1180, 80]}, {"phase": "Stationary"}, {"phase": "Ended"}], "finger": 0}
// Both feed the engine's TouchInputSystem, and fail when it has none.
void addInputSteps(engine::ScenarioRunner& runner, engine::Engine& engine);

} // namespace packages::touchinput
