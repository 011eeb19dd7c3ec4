#pragma once

#include "game/audio/AudioPool.h"

namespace game {

// A pool record of the main menu's sound controller.
struct MenuAudioPool : AudioPool {
    static void describeRecord(engine::RecordBuilder<MenuAudioPool>& b) { describeFields(b); }
};

} // namespace game
