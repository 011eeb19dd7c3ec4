/*
 * Registers the record's members under their field names, so that a component can hold the whole
 * set as one field, as MechanicTuning does with MDefault.
 */
#include "game/vehicle/MechanicDefault.h"

#include "engine/scene/RecordCodec.h"

namespace game {

void MechanicDefault::describeRecord(engine::RecordBuilder<MechanicDefault>& b) {
    b.field("KEY", &MechanicDefault::KEY)
        .field("wheelRadius", &MechanicDefault::wheelRadius)
        .field("wheelOfset", &MechanicDefault::wheelOfset)
        .field("springLength", &MechanicDefault::springLength)
        .field("springStrength", &MechanicDefault::springStrength);
}

} // namespace game
