/*
 * Ties the load's physics body to the static mission-start event of Dorse, listening from enable
 * to disable. The handler turns the body from kinematic to simulated, and the collision callback
 * passes ground contacts on to listeners.
 */
#include "game/gameplay/BonusLoad.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/Dorse.h"

namespace game {

void BonusLoad::onEnable() { Dorse::_Mission_OnStart.attach(this, &BonusLoad::Dorse__Mission_OnStart); }

void BonusLoad::onDisable() { Dorse::_Mission_OnStart.detach(this, &BonusLoad::Dorse__Mission_OnStart); }

// Both arguments are ignored, so the start of any mission releases the load, and a second start
// only sets the same values again.
void BonusLoad::Dorse__Mission_OnStart(int32_t /*missionId*/, engine::SceneObject* /*finishTarget*/) {
    engine::Log::info("Connect");
    engine::Rigidbody* body = getComponent<engine::Rigidbody>();
    if (!body) {
        engine::ComponentFaults::warnOnce(*this, "Rigidbody", "the bonus load has no Rigidbody to release");
        return;
    }
    body->isKinematic(false);
    body->useGravity(true);
    body->ResetCenterOfMass();
}

void BonusLoad::onCollisionEnter(const engine::Collision& collision) {
    // The other object can be null, so it is tested before its tag is read.
    if (collision.other && collision.other->tag() == "ground" && _OnErrorBonus.hasListeners()) _OnErrorBonus.raise();
}

} // namespace game
