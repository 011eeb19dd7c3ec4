#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

class MissionKit;

// The arrow that leads to the running mission's delivery point: shown when any mission
// starts, turned towards the point every frame, hidden when any mission is delivered or
// loses cargo. One arrow serves every mission of the level.
class MissionNavigation : public engine::Component {
public:
    bool enMission = false;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> pointer;

    static void describe(engine::TypeBuilder<MissionNavigation>& b);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;

    // A mission without a delivery point (null) has nothing to point at: the arrow hides.
    void Dorse__Mission_OnStart(int32_t missionId, engine::SceneObject* finishTarget);
    void Dorse__Mission_OnFinish(MissionKit* missionKit);
    void LoadItem__OnErrorMission(MissionKit* missionKit);

private:
    void stopGuiding();
    void showPointer(bool shown);
};

} // namespace game
