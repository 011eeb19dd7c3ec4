#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// Frames per second of each scene a run went through (--fps): every frame counts, with its
// real duration, for the scene that was active when it ended.
class FrameRateReport {
public:
    void count(std::string_view scene, double seconds);
    // One line a scene, in the order the scenes came: "GamePlay: 59.8 frames per second
    // (5383 frames in 90.02 s)".
    std::vector<std::string> lines() const;

private:
    struct SceneFrames {
        std::string scene;
        int frames = 0;
        double seconds = 0.0;
    };
    std::vector<SceneFrames> scenes_;
};

} // namespace app
