#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class Rigidbody;
}

namespace game {

class MissionKit;

// A mission's cargo item, loose on its trailer. When its mission starts it settles (gravity
// off for a moment, then back on); the first time it touches the "ground" it reports a
// cargo loss, which fails its mission, also before the mission has started.
class LoadItem : public engine::Component {
public:
    using OnErrorMission = engine::Event<MissionKit*>;
    // Cargo loss, with the item's MissionKit.
    static inline OnErrorMission _OnErrorMission;

    // The item has reported its ground contact.
    bool coll = false;

    static void describe(engine::TypeBuilder<LoadItem>& b);

    void start() override;
    void onDestroy() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void Dorse__Mission_OnStart(int32_t missionId, engine::SceneObject* finishTarget);
    // The second half of settling, a moment after the mission started.
    void InvokeGravity();

private:
    MissionKit* ownKit();
    engine::Rigidbody* ownBody();
};

} // namespace game
