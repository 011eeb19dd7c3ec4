/*
 * Gives the marker component an empty description, with nothing registered.
 */
#include "game/frontend/GarageThings.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

void GarageThings::describe(engine::TypeBuilder<GarageThings>&) {}

} // namespace game
