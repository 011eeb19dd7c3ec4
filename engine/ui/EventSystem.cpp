/*
 * Stores the UI's selected object and finds the event system that holds it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace engine::ui {

void EventSystem::describe(TypeBuilder<EventSystem>& b) {
    b.property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .operation("SetSelectedGameObject", &EventSystem::SetSelectedGameObject);
}

EventSystem* EventSystem::current() {
    // The engine is asked only while one is running; otherwise callers get null, just as when no
    // scene has an event system.
    return Engine::running() ? Engine::current().findFirst<EventSystem>() : nullptr;
}

void EventSystem::SetSelectedGameObject(Ref<SceneObject> object) { selected_ = object; }

} // namespace engine::ui
