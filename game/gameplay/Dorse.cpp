/*
 * Carries a trailer through its mission: started by the coupling, then either delivered or failed.
 * The flags onOff and errorMission record the two endings, and each blocks the other, so whichever
 * comes first stands. The events are static and shared by all trailers, so mission numbers are
 * compared to tell whose delivery point or lost cargo is meant. Both endings act on the trailer's
 * hinge, but only failure destroys it.
 */
#include "game/gameplay/Dorse.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/physics/HingeJoint.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/LoadItem.h"
#include "game/gameplay/MissionKit.h"

namespace game {

using engine::ComponentFaults;

void Dorse::describe(engine::TypeBuilder<Dorse>& b) {
    b.field("finishTarget", &Dorse::finishTarget)
        .runtime("onOff", &Dorse::onOff)
        .runtime("errorMission", &Dorse::errorMission)
        .field("startFlag", &Dorse::startFlag)
        .field("finishFlag", &Dorse::finishFlag);
    b.operation("OnStartMission", &Dorse::OnStartMission);
}

// Cargo losses are heard from the first frame until the trailer is disabled.
void Dorse::start() { LoadItem::_OnErrorMission.attach(this, &Dorse::LoadItem__OnErrorMission); }

void Dorse::onDisable() { LoadItem::_OnErrorMission.detach(this, &Dorse::LoadItem__OnErrorMission); }

MissionKit* Dorse::ownKit() {
    MissionKit* kit = getComponent<MissionKit>();
    if (!kit) ComponentFaults::warnOnce(*this, "MissionKit", "the trailer has no MissionKit, so it has no mission");
    return kit;
}

engine::HingeJoint* Dorse::ownHinge() {
    engine::HingeJoint* hinge = getComponent<engine::HingeJoint>();
    if (!hinge) ComponentFaults::warnOnce(*this, "HingeJoint", "the trailer has no HingeJoint to park or release it by");
    return hinge;
}

void Dorse::OnStartMission() {
    // Without a kit there is no mission number to announce, yet the start flag below is still
    // hidden.
    if (const MissionKit* kit = ownKit()) {
        engine::Engine::current().trace().record("mission_start",
                                                 {{"missionID", kit->missionID}, {"trailer", sceneObject().path()}});
        if (_Mission_OnStart.hasListeners())
            _Mission_OnStart.raise(kit->missionID, ComponentFaults::reach(*this, finishTarget, "finishTarget"));
    }
    if (engine::SceneObject* flag = ComponentFaults::reach(*this, startFlag, "startFlag")) flag->setActive(false);
}

void Dorse::onTriggerEnter(engine::SceneObject& other) {
    if (other.tag() == "EndMissionPoint")
        deliverAt(other);
    else if (other.tag() == "EndBonusPoint" && _OnSuccesBonus.hasListeners())
        _OnSuccesBonus.raise();
}

void Dorse::deliverAt(engine::SceneObject& point) {
    // A failed mission stays failed: its trailer has lost the hinge it would be parked by.
    if (onOff || errorMission) return;
    MissionKit* kit = ownKit();
    const MissionKit* pointKit = point.getComponent<MissionKit>();
    if (!pointKit)
        ComponentFaults::warnOnce(*this, "EndMissionPoint", "delivery point {} has no MissionKit; it is passed by",
                                  point.path());
    // A point of another mission is passed by silently: a trailer of mission 2 entering the point
    // of mission 3 changes nothing. Past this line both kits are known to exist.
    if (!kit || !pointKit || pointKit->missionID != kit->missionID) return;
    if (engine::SceneObject* flag = ComponentFaults::reach(*this, finishFlag, "finishFlag")) flag->setActive(false);
    // Without a connected body the hinge holds the trailer to the world where it stands.
    if (engine::HingeJoint* hinge = ownHinge()) hinge->connectedBody(nullptr);
    // Set before the event is raised, so listeners see the trailer as delivered, and a later cargo
    // loss can no longer fail it.
    onOff = true;
    engine::Engine::current().trace().record(
        "mission_delivered", {{"missionID", kit->missionID}, {"trailer", sceneObject().path()}, {"point", point.path()}});
    if (_Mission_OnFinish.hasListeners()) _Mission_OnFinish.raise(kit);
}

// Hears the cargo losses of every mission and reacts only to its own. A second lost item of the
// same mission stops at the errorMission test, when the hinge is already gone.
void Dorse::LoadItem__OnErrorMission(MissionKit* missionKit) {
    if (onOff || !missionKit) return;
    const MissionKit* kit = ownKit();
    if (!kit || missionKit->missionID != kit->missionID || errorMission) return;
    // Recorded even if no hinge is found, so the mission can no longer be delivered.
    errorMission = true;
    if (engine::HingeJoint* hinge = ownHinge()) {
        hinge->connectedBody(nullptr);
        // At once: a later physics step of this frame must not hold the trailer to the world.
        engine::Engine::current().destroyImmediate(*hinge);
    }
}

} // namespace game
