#pragma once

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace game {

// On the player's vehicle: entering the "Finish" trigger stops the vehicle and plays the
// win sequence, which ends the level as won 2.5 s later. The sequence belongs to this
// vehicle: removing it (a respawn) ends the sequence without a win.
class CheckPointManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> _winEffect;
    engine::Ref<engine::SceneObject> damagePopUp; // scene data only
    engine::Ref<engine::ui::Text> _damageText;      // scene data only

    static void describe(engine::TypeBuilder<CheckPointManager>& b);

    void onTriggerEnter(engine::SceneObject& other) override;

private:
    void spawnWinEffect(const engine::SceneObject& finish);
    void stopVehicle();
    // 0.5 s: the win sound and the winner banner; 2 s more: the win.
    engine::Routine winRoutine();
};

} // namespace game
