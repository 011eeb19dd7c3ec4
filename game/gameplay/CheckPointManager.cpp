/*
 * Detects the vehicle entering the finish and runs the win from there. The trigger callback does
 * the immediate work (effect, used-up finish, stopped body) and starts a routine for the delayed
 * part. That routine reaches the sound player and the GameController through their static
 * instances, looked up only when needed.
 */
#include "game/gameplay/CheckPointManager.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/WinSoundClips.h"

namespace game {

void CheckPointManager::describe(engine::TypeBuilder<CheckPointManager>& b) {
    b.field("_winEffect", &CheckPointManager::_winEffect)
        .field("damagePopUp", &CheckPointManager::damagePopUp)
        .field("_damageText", &CheckPointManager::_damageText);
}

void CheckPointManager::onTriggerEnter(engine::SceneObject& other) {
    // A second collider of the vehicle entering in the same step meets a finish already used.
    if (other.tag() != "Finish" || !other.activeInHierarchy()) return;
    // The effect takes its position from the finish object, which is switched off just below.
    spawnWinEffect(other);
    startRoutine(winRoutine());
    // Switching the finish off is what makes the activeInHierarchy() test reject a second entry,
    // so the win routine is not started twice.
    other.setActive(false);
    stopVehicle();
}

void CheckPointManager::spawnWinEffect(const engine::SceneObject& finish) {
    const engine::SceneObject* effect = engine::ComponentFaults::reach(*this, _winEffect, "_winEffect");
    if (!effect) return;
    // The effect is pitched by -90 degrees about x, whatever the rotation of the finish.
    const glm::quat upright = engine::Transform::fromEuler({-90.0f, 0.0f, 0.0f});
    engine::Engine::current().resources().instantiate(*effect, sceneObject().scene(), finish.transform().position(), upright);
}

void CheckPointManager::stopVehicle() {
    // A kinematic body no longer responds to forces or gravity, so the vehicle stays where it
    // finished.
    if (engine::Rigidbody* body = sceneObject().getComponent<engine::Rigidbody>())
        body->isKinematic(true);
    else
        engine::ComponentFaults::warnOnce(*this, "Rigidbody", "the vehicle has no physics body to stop");
}

engine::Routine CheckPointManager::winRoutine() {
    co_await engine::seconds(0.5f);
    // Missing sounds only skip the clip, while a missing controller below ends the routine, since
    // nothing else can record the win.
    if (WinSoundClips* sounds = WinSoundClips::instance.get())
        sounds->PLayClip();
    else
        engine::ComponentFaults::warnOnce(*this, "WinSoundClips.instance", "no win sounds; none played");
    GameController* session = GameController::Instance.get();
    if (!session) {
        engine::ComponentFaults::warnOnce(*this, "GameController.Instance", "no session controller; the win is not recorded");
        co_return;
    }
    session->showWinnerStatus(true);
    co_await engine::seconds(2.0f);
    // The controller may have gone with its scene meanwhile.
    if (GameController* still = GameController::Instance.get()) still->DisplayGameWin();
}

} // namespace game
