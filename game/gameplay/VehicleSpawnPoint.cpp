/*
 * Binds the record's two members to the field names the record codec knows them by.
 */
#include "game/gameplay/VehicleSpawnPoint.h"

#include "engine/scene/RecordCodec.h"

namespace game {

void VehicleSpawnPoint::describeRecord(engine::RecordBuilder<VehicleSpawnPoint>& b) {
    b.field("ModeName", &VehicleSpawnPoint::ModeName).field("SpawnPoints", &VehicleSpawnPoint::SpawnPoints);
}

} // namespace game
