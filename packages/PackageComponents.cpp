/*
 * Adds WheelController to the type registry under the name that scene files use.
 */
#include "packages/PackageComponents.h"

#include "engine/scene/TypeRegistry.h"
#include "packages/wheels/WheelController.h"

namespace packages {

void registerComponents(engine::TypeRegistry& types) { types.add<wheels::WheelController>("WheelController"); }

} // namespace packages
