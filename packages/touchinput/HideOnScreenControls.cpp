/*
 * Registers no fields: being enabled is all the component has to say.
 */
#include "packages/touchinput/HideOnScreenControls.h"

#include "engine/scene/TypeBuilder.h"

namespace packages::touchinput {

void HideOnScreenControls::describe(engine::TypeBuilder<HideOnScreenControls>&) {}

} // namespace packages::touchinput
