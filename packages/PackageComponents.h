#pragma once

namespace engine {
class TypeRegistry;
}

namespace packages {

// Registers the component types of the stand-in packages (wheels, ...), so scene files can
// name them. The game's registration calls it.
void registerComponents(engine::TypeRegistry& types);

} // namespace packages
