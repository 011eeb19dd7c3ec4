#pragma once

namespace engine {
class Engine;
class ScenarioRunner;
class TypeRegistry;
} // namespace engine

namespace packages {

// Registers the packages' component types, so scene files can name them.
void registerPackageTypes(engine::TypeRegistry& types);
// Adds the packages' systems to a running engine (once per engine).
void addPackageSystems(engine::Engine& engine);
// Adds the packages' scenario verbs to a runner, before it loads a scenario.
void addPackageSteps(engine::ScenarioRunner& runner, engine::Engine& engine);

} // namespace packages
