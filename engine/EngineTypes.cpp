#include "engine/EngineTypes.h"

#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void registerEngineTypes(TypeRegistry& types) {
    registerPhysicsTypes(types);
    ui::registerUiTypes(types);
}

} // namespace engine
