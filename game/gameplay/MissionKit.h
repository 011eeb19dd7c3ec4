#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

// The mission number a trailer, its cargo items and its delivery point share, so that
// several missions can live in one level.
class MissionKit : public engine::Component {
public:
    // Coin value of the mission; nothing reads it yet.
    int32_t successCoin = 0;
    int32_t missionID = 0;

    static void describe(engine::TypeBuilder<MissionKit>& b);
};

} // namespace game
