#pragma once

namespace engine {

class Engine;
class ScenarioRunner;

// Adds the built-in verbs to runner: wait, waitFor, call, set, expect, setTimeScale, pause,
// network, and the UI's click and slide (docs/scenarios.md).
void addBuiltInSteps(ScenarioRunner& runner, Engine& engine);

} // namespace engine
