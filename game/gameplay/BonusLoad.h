#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

// An extra load: held until any mission starts, then a free body under gravity. Every touch
// of the "ground" is reported.
class BonusLoad : public engine::Component {
public:
    using OnErrorBonus = engine::Event<>;
    static inline OnErrorBonus _OnErrorBonus;

    void onEnable() override;
    void onDisable() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void Dorse__Mission_OnStart(int32_t missionId, engine::SceneObject* finishTarget);
};

} // namespace game
