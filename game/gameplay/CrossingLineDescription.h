#pragma once

#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/CrossingLine.h"

namespace game {

// The fields both lines describe to scene data, in their declaration order.
template <class T>
void CrossingLine::describeLine(engine::TypeBuilder<T>& b) {
    b.field("mask", static_cast<int32_t T::*>(&CrossingLine::mask))
        .runtime("eventon", static_cast<bool T::*>(&CrossingLine::eventon));
}

} // namespace game
