#include "engine/loop/CallbackGuard.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void CallbackGuard::reportComponent(const Component& component, std::string_view callback, const char* what) {
    // A component that removed itself is torn down but its memory is kept until the frame
    // ends, so its name and object can still be read.
    const char* state = component.alive() ? "" : " (removed)";
    Log::error("{} of {} on {}{} failed: {}", callback, component.typeName(), component.sceneObject().path(), state,
               what);
}

void CallbackGuard::reportOwner(std::string_view owner, std::string_view callback, const char* what) {
    Log::error("{} of {} failed: {}", callback, owner, what);
}

} // namespace engine
