#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace game {

// Takes a screenshot into filePath when oneShoot is set: "screen_0.png", "screen_1.png", ...
class VomaridScreenShoot : public engine::Component {
public:
    std::string filePath;
    bool oneShoot = false;
    int32_t count = 0;

    static void describe(engine::TypeBuilder<VomaridScreenShoot>& b);

    void update() override;

    // Captures the screen to <filePath>/<filename>.png. A name that would leave the folder
    // (path separators, "..") is refused with a log line; without a renderer (headless) the
    // shot is logged as not taken.
    void OnTake(std::string filename);
};

} // namespace game
