#pragma once

#include "game/audio/AudioPool.h"

namespace game {

// A pool record of the gameplay scene's sound controller.
struct GameAudioPool : AudioPool {
    static void describeRecord(engine::RecordBuilder<GameAudioPool>& b) { describeFields(b); }
};

} // namespace game
