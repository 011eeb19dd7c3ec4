#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class HingeJoint;
}

namespace game {

class MissionKit;

// A mission's trailer. Coupling starts its mission; driving it into its own delivery point
// ("EndMissionPoint" of the same mission number) unhitches it there, parked; a cargo item of
// its mission touching the ground tears it loose. Missions never decide the level.
class Dorse : public engine::Component {
public:
    using Mission_OnStart = engine::Event<int32_t, engine::SceneObject*>;
    using Mission_OnFinish = engine::Event<MissionKit*>;
    using OnSuccesBonus = engine::Event<>;

    // Raised at coupling with the mission number and its delivery point (null when unset).
    static inline Mission_OnStart _Mission_OnStart;
    // Raised at delivery with the trailer's MissionKit.
    static inline Mission_OnFinish _Mission_OnFinish;
    // Raised whenever the trailer enters a bonus point ("EndBonusPoint").
    static inline OnSuccesBonus _OnSuccesBonus;

    engine::Ref<engine::SceneObject> finishTarget;
    // Delivered.
    bool onOff = false;
    // Failed through a cargo loss.
    bool errorMission = false;
    // Shown at the trailer until it is coupled.
    engine::Ref<engine::SceneObject> startFlag;
    // Shown at the delivery point until delivery.
    engine::Ref<engine::SceneObject> finishFlag;

    static void describe(engine::TypeBuilder<Dorse>& b);

    void start() override;
    void onDisable() override;
    void onTriggerEnter(engine::SceneObject& other) override;

    // The coupling calls it the moment the trailer is hinged to the tractor.
    void OnStartMission();
    void LoadItem__OnErrorMission(MissionKit* missionKit);

private:
    void deliverAt(engine::SceneObject& point);
    // The trailer's own mission number holder; logged once when it has none.
    MissionKit* ownKit();
    // The trailer's hinge; logged once when it has none.
    engine::HingeJoint* ownHinge();
};

} // namespace game
