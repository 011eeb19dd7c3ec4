/*
 * Invokes the onStart event from start(), passing this component and the field's name along.
 */
#include "game/frontend/StartBindings.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiEventCodec.h"

namespace game {

void StartBindings::describe(engine::TypeBuilder<StartBindings>& b) { b.field("onStart", &StartBindings::onStart); }

void StartBindings::start() { onStart.invoke(*this, "onStart"); }

} // namespace game
