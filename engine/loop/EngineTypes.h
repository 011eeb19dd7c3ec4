#pragma once

namespace engine {

class TypeRegistry;

// Registers every component type of the engine (bodies, colliders, joints), so scene files
// can name them. The app, the test kit and the scene checker call it before the game's.
void registerEngineTypes(TypeRegistry& types);

} // namespace engine
