#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

// On every vehicle: a hard impact on its "COLL" collider counts as damage, its relative speed
// rounded (halves to even) when that reaches 8. Hits are summed for the current vehicle and
// announced; damage never ends the level and is not stored.
class CarDamage : public engine::Component {
public:
    using OnDamage = engine::Event<float>;

    static constexpr const char* kDamageCollider = "COLL";
    static constexpr float kLeastDamage = 8.0f;

    int32_t LevelBonus = 0;
    // Total damage of the current vehicle since its first frame.
    static inline float carDamage = 0.0f;
    static inline OnDamage _OnDamage;

    static void describe(engine::TypeBuilder<CarDamage>& b);

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // The damage a hit at this relative speed does; 0 below the least that counts.
    static float damageOf(float speed);
};

} // namespace game
