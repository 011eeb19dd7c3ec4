#pragma once

#include "engine/core/Event.h"
#include "game/gameplay/CrossingLine.h"

namespace game {

// The start line. Nothing in the game listens to it yet.
class StartDedect : public CrossingLine {
public:
    using OnStartLine = engine::Event<>;
    static inline OnStartLine _OnStartLine;

    static void describe(engine::TypeBuilder<StartDedect>& b);

private:
    void fire() override;
};

} // namespace game
