#pragma once

namespace engine {
class Engine;
class ScenarioRunner;
}

namespace packages::touchinput {

// Adds the input verbs to a scenario runner (docs/scenarios.md):
//   {"hold": {"Vertical": 1, "Horizontal": -0.5, "key32": true}, "seconds": 2}
//   {"touch": [{"phase": "Began", "at": [1180, 80]}, {"phase": "Stationary"}, {"phase": "Ended"}], "finger": 0}
//   {"driveTo": "Track/Finish", "vehicle": "Van_01", "via": ["Track/Bend1"], "speed": 12, "radius": 4, "timeout": 60}
//   {"driveTo": "Trailer_01/CONNECTOR", "vehicle": "Tractor_01", "reverse": true, "aim": "Tractor_01/PIN", "radius": 0.3}
// All feed the engine's TouchInputSystem (driveTo through its direct source, like a player),
// and fail when it has none.
void addInputSteps(engine::ScenarioRunner& runner, engine::Engine& engine);

} // namespace packages::touchinput
