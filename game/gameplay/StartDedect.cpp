/*
 * Raises the static start-line event when it has listeners, and writes "OnStart" to the log either
 * way.
 */
#include "game/gameplay/StartDedect.h"

#include "engine/core/Log.h"
#include "game/gameplay/CrossingLineDescription.h"

namespace game {

void StartDedect::describe(engine::TypeBuilder<StartDedect>& b) { describeLine(b); }

void StartDedect::fire() {
    if (_OnStartLine.hasListeners()) _OnStartLine.raise();
    engine::Log::info("OnStart");
}

} // namespace game
