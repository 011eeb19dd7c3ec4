#pragma once

namespace engine {

class TypeRegistry;

// Registers the components the engine itself offers to scene files (physics, the UI toolkit).
// Whatever registers the game's components calls this first: the app, the test world and
// the scene checker.
void registerEngineTypes(TypeRegistry& types);

} // namespace engine
