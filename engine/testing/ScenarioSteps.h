#pragma once

namespace engine {

class Engine;
class ScenarioRunner;

// Adds the built-in verbs to runner: wait, waitFor, call, expect, setTimeScale, pause and
// network (docs/scenarios.md).
void addBuiltInSteps(ScenarioRunner& runner, Engine& engine);

} // namespace engine
