/*
 * Ties the two members of an entry to their names in the record codec.
 */
#include "game/util/PlatformOnOff.h"

#include "engine/scene/RecordCodec.h"

namespace game {

void PlatformOnOff::describeRecord(engine::RecordBuilder<PlatformOnOff>& b) {
    b.field("platform", &PlatformOnOff::platform).field("targetObj", &PlatformOnOff::targetObj);
}

} // namespace game
