/*
 * Registers the coin value and the shared mission number as fields of the component.
 */
#include "game/gameplay/MissionKit.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

void MissionKit::describe(engine::TypeBuilder<MissionKit>& b) {
    b.field("successCoin", &MissionKit::successCoin).field("missionID", &MissionKit::missionID);
}

} // namespace game
