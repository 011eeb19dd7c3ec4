/*
 * Gives the shared once-per-enabling trigger of CrossingLine its finish-line event; the log line
 * is written even when nobody listens.
 */
#include "game/gameplay/FinishDedect.h"

#include "engine/core/Log.h"
#include "game/gameplay/CrossingLineDescription.h"

namespace game {

void FinishDedect::describe(engine::TypeBuilder<FinishDedect>& b) { describeLine(b); }

void FinishDedect::fire() {
    if (_OnFinishLine.hasListeners()) _OnFinishLine.raise();
    engine::Log::info("OnFinish");
}

} // namespace game
