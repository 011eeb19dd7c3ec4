#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace game {

// Takes a screenshot into filePath, a folder inside the run's screenshot folder
// (<data dir>/screenshots), when oneShoot is set: "screen_0.png", "screen_1.png", ...
class VomaridScreenShoot : public engine::Component {
public:
    std::string filePath;
    bool oneShoot = false;
    int32_t count = 0;

    static void describe(engine::TypeBuilder<VomaridScreenShoot>& b);

    void update() override;

    // Captures the screen to <filePath>/<filename>.png in the screenshot folder, or, when that
    // file exists (an earlier run's), to the first free <filename>_<n>.png: no shot is written
    // over. A name that is no plain file name, or a filePath that would lead out of the
    // screenshot folder (absolute, ".."), is refused with a log line; without a renderer
    // (headless) the shot is logged as not taken.
    void OnTake(std::string filename);
};

} // namespace game
