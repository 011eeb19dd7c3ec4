#include "engine/EngineTypes.h"

#include "engine/ui/UiTypes.h"

namespace engine {

void registerEngineTypes(TypeRegistry& types) {
    ui::registerUiTypes(types);
}

} // namespace engine
