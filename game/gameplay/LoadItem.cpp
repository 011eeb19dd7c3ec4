/*
 * Suspends gravity on a cargo item while its trailer is being coupled, and reports the item when
 * it lands on the ground. The mission start arrives through a static Dorse event, and the item's
 * MissionKit decides whether it is meant. Ground contact is a separate path that does not wait for
 * a start.
 */
#include "game/gameplay/LoadItem.h"

#include "engine/core/Trace.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/MissionKit.h"

namespace game {

using engine::ComponentFaults;

namespace {

// Long enough for the trailer to be snapped onto the pin before the cargo falls onto it.
constexpr float kSettleDelay = 0.15f;

} // namespace

void LoadItem::describe(engine::TypeBuilder<LoadItem>& b) {
    b.runtime("coll", &LoadItem::coll);
    b.operation("InvokeGravity", &LoadItem::InvokeGravity);
}

void LoadItem::start() { Dorse::_Mission_OnStart.attach(this, &LoadItem::Dorse__Mission_OnStart); }

// The event is static and can outlive the item, so each attach in start needs this detach, or a
// later mission start would call a destroyed item.
void LoadItem::onDestroy() { Dorse::_Mission_OnStart.detach(this, &LoadItem::Dorse__Mission_OnStart); }

MissionKit* LoadItem::ownKit() {
    MissionKit* kit = getComponent<MissionKit>();
    if (!kit) ComponentFaults::warnOnce(*this, "MissionKit", "the cargo item has no MissionKit, so it belongs to no mission");
    return kit;
}

engine::Rigidbody* LoadItem::ownBody() {
    engine::Rigidbody* body = getComponent<engine::Rigidbody>();
    if (!body) ComponentFaults::warnOnce(*this, "Rigidbody", "the cargo item has no Rigidbody to settle");
    return body;
}

void LoadItem::Dorse__Mission_OnStart(int32_t missionId, engine::SceneObject* /*finishTarget*/) {
    const MissionKit* kit = ownKit();
    // Every attached item hears every mission start: when mission 2 starts, an item with missionID
    // 1 keeps its gravity.
    if (!kit || kit->missionID != missionId) return;
    engine::Rigidbody* body = ownBody();
    if (!body) return;
    body->useGravity(false);
    invoke(&LoadItem::InvokeGravity, kSettleDelay);
}

void LoadItem::InvokeGravity() {
    // The body is looked up again because it may have been removed during the delay.
    engine::Rigidbody* body = ownBody();
    if (!body) return;
    body->useGravity(true);
    body->ResetCenterOfMass();
}

void LoadItem::onCollisionEnter(const engine::Collision& collision) {
    // Once coll is set, further bounces on the ground return here, so one item reports at most one
    // loss.
    if (!collision.other || collision.other->tag() != "ground" || coll) return;
    MissionKit* kit = ownKit();
    if (kit) {
        engine::Engine::current().trace().record("cargo_lost", {{"missionID", kit->missionID}, {"item", sceneObject().path()}});
        if (_OnErrorMission.hasListeners()) _OnErrorMission.raise(kit);
    }
    // Set even without a MissionKit: such an item reports nothing, and its later contacts end at
    // the first test.
    coll = true;
}

} // namespace game
