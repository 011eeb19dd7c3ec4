#pragma once

#include "engine/core/Event.h"
#include "game/gameplay/CrossingLine.h"

namespace game {

// The finish line: the engine sound winds down when the player's vehicle crosses it. It
// does not decide the level's outcome.
class FinishDedect : public CrossingLine {
public:
    using OnFinishLine = engine::Event<>;
    static inline OnFinishLine _OnFinishLine;

    static void describe(engine::TypeBuilder<FinishDedect>& b);

private:
    void fire() override;
};

} // namespace game
