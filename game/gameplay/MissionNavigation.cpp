/*
 * Drives one arrow from three static events: mission start, mission finish and cargo loss. A start
 * with a delivery point stores the target, sets enMission and shows the arrow; the other outcomes
 * go through stopGuiding, which undoes all three. update does its work only while enMission is
 * set.
 */
#include "game/gameplay/MissionNavigation.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/LoadItem.h"

namespace game {

using engine::ComponentFaults;

void MissionNavigation::describe(engine::TypeBuilder<MissionNavigation>& b) {
    b.runtime("enMission", &MissionNavigation::enMission)
        .runtime("target", &MissionNavigation::target)
        .field("pointer", &MissionNavigation::pointer);
}

// Hidden before start attaches the handlers, so the arrow does not show until a mission asks for
// it.
void MissionNavigation::awake() { showPointer(false); }

void MissionNavigation::start() {
    Dorse::_Mission_OnStart.attach(this, &MissionNavigation::Dorse__Mission_OnStart);
    Dorse::_Mission_OnFinish.attach(this, &MissionNavigation::Dorse__Mission_OnFinish);
    LoadItem::_OnErrorMission.attach(this, &MissionNavigation::LoadItem__OnErrorMission);
}

// Mirrors start one for one: the events are static, and a handler left attached would be called on
// a destroyed component.
void MissionNavigation::onDestroy() {
    Dorse::_Mission_OnStart.detach(this, &MissionNavigation::Dorse__Mission_OnStart);
    Dorse::_Mission_OnFinish.detach(this, &MissionNavigation::Dorse__Mission_OnFinish);
    LoadItem::_OnErrorMission.detach(this, &MissionNavigation::LoadItem__OnErrorMission);
}

void MissionNavigation::Dorse__Mission_OnStart(int32_t missionId, engine::SceneObject* finishTarget) {
    if (!finishTarget) {
        ComponentFaults::warnOnce(*this, "finishTarget", "mission {} has no delivery point; the arrow stays hidden",
                                  missionId);
        // This also ends guidance for a mission that was already running, since there is a single
        // target.
        stopGuiding();
        return;
    }
    // The latest start wins: if mission 2 starts while mission 1 runs, the arrow turns to the
    // point of mission 2.
    target = finishTarget;
    enMission = true;
    showPointer(true);
}

// The kit is not compared with the mission being shown, so the finish of any mission hides the
// arrow.
void MissionNavigation::Dorse__Mission_OnFinish(MissionKit* /*missionKit*/) { stopGuiding(); }

void MissionNavigation::LoadItem__OnErrorMission(MissionKit* /*missionKit*/) { stopGuiding(); }

void MissionNavigation::stopGuiding() {
    target.reset();
    enMission = false;
    showPointer(false);
}

void MissionNavigation::showPointer(bool shown) {
    if (engine::SceneObject* arrow = ComponentFaults::reach(*this, pointer, "pointer")) arrow->setActive(shown);
}

void MissionNavigation::update() {
    if (!enMission) return;
    engine::SceneObject* arrow = ComponentFaults::reach(*this, pointer, "pointer");
    const engine::SceneObject* point = ComponentFaults::reach(*this, target, "target");
    // If either object cannot be reached the frame is skipped, but enMission stays set and the
    // next frame tries again.
    if (arrow && point) arrow->transform().lookAt(point->transform().position());
}

} // namespace game
