#pragma once

namespace engine {

class TypeRegistry;

// Registers the engine's own component types (cameras, lights, mesh renderers, ...), so scene
// files can name them. The app, the test kit and the scene checker call it once per registry.
void registerEngineTypes(TypeRegistry& types);

} // namespace engine
