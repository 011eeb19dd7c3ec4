/*
 * Binds the members of a mode's level table to their record names, so that whole tables can be
 * elements of a component's field.
 */
#include "game/gameplay/LevelsData.h"

#include "engine/scene/RecordCodec.h"

namespace game {

void LevelsData::describeRecord(engine::RecordBuilder<LevelsData>& b) {
    b.field("ModeName", &LevelsData::ModeName)
        .field("_ModeType", &LevelsData::_ModeType)
        .field("Levels", &LevelsData::Levels)
        .field("Checkpoints", &LevelsData::Checkpoints)
        .field("LevelReward", &LevelsData::LevelReward);
}

} // namespace game
