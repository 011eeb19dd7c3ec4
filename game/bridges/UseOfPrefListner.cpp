/*
 * Drives PrefListner from a scene object: awake starts the scene reports, registers the handler at
 * once and queues three delayed calls.
 */
#include "game/bridges/UseOfPrefListner.h"

#include "engine/loop/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bridges/PrefListner.h"

namespace game::Quillmore {

void UseOfPrefListner::describe(engine::TypeBuilder<UseOfPrefListner>& b) {
    b.operation("SetWaitTimer", &UseOfPrefListner::SetWaitTimer);
    b.operation("SetHandler", &UseOfPrefListner::SetHandler);
}

void UseOfPrefListner::awake() {
    // Keeps the object through a scene change in the first three seconds, while the delayed calls
    // queued below are still pending.
    engine::Engine::current().scenes().dontDestroyOnLoad(sceneObject());
    PrefListner::StartListening();
    SetHandler();
    invoke(&UseOfPrefListner::SetWaitTimer, 1.0f);
    invoke(&UseOfPrefListner::SetHandler, 2.0f);
    invoke(&UseOfPrefListner::SetHandler, 3.0f);
}

void UseOfPrefListner::SetWaitTimer() {
    PrefListner::UpdateWaitTime(2300);
    SetHandler();
}

void UseOfPrefListner::SetHandler() { PrefListner::SetHandler(); }

} // namespace game::Quillmore
