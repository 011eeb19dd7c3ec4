#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine::ui {

// Keeps the one selected element of the UI, which shows as highlighted (SelectionState::
// Selected). A scene that selects elements carries one; without one nothing is selected.
class EventSystem : public Component {
public:
    static void describe(TypeBuilder<EventSystem>& b);

    // The first live event system of the loaded scenes, or null.
    static EventSystem* current();

    // The selected object; empty when none is, or once it has been removed.
    Ref<SceneObject> currentSelectedGameObject() const { return selected_; }
    // Selects object (any object; null selects nothing).
    void SetSelectedGameObject(Ref<SceneObject> object);

private:
    Ref<SceneObject> selected_;
};

} // namespace engine::ui
