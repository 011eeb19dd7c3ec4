#pragma once

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/progress/Scenes.h"

namespace game {

// The loading screen of a scene that can leave itself: shows its overlay, waits
// TimeToLoad seconds of game time, then loads the chosen scene in place of every scene.
class LoadingController : public engine::Component {
public:
    // A cache filled on first use; the component never registers itself.
    static inline engine::Ref<LoadingController> Instance;
    engine::Ref<engine::SceneObject> ContainerGo;
    float TimeToLoad = 0.0f;

    static void describe(engine::TypeBuilder<LoadingController>& b);

    // The cached loading screen, or the first one of the loaded scenes when the cache is
    // empty or its component was destroyed.
    static LoadingController* instance();

    // Shows the overlay, then starts LoadScene(s). The load never happens inside this call.
    void DisplayLoading(Scenes s);
    // Waits TimeToLoad seconds (yielding exactly once), then loads the scene named after _scene.
    engine::Routine LoadScene(Scenes _scene);
};

} // namespace game
