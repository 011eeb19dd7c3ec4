#pragma once

namespace engine {

class TypeRegistry;

// Registers the engine's own component types (physics, cameras, lights, mesh renderers, audio
// sources, the UI toolkit), so scene files can name them. The app, the test kit and the scene
// checker call it once per registry, before the game's own.
void registerEngineTypes(TypeRegistry& types);

} // namespace engine
