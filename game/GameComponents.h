#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Registers every component type of the game and of the packages it uses, so scene files
// can name them.
void registerComponents(engine::TypeRegistry& types);

} // namespace game
