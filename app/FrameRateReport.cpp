/*
 * Adds up frames and real seconds by scene name and formats the average rate of each.
 */
#include "app/FrameRateReport.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

void FrameRateReport::count(std::string_view scene, double seconds) {
    auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneFrames& s) { return s.scene == scene; });
    // New scenes go to the back, which keeps the order of first appearance; a scene returned to
    // adds to its old entry.
    if (found == scenes_.end()) found = scenes_.insert(scenes_.end(), SceneFrames{std::string(scene)});
    ++found->frames;
    found->seconds += seconds;
}

std::vector<std::string> FrameRateReport::lines() const {
    std::vector<std::string> out;
    for (const SceneFrames& s : scenes_) {
        const double rate = s.seconds > 0.0 ? s.frames / s.seconds : 0.0;
        out.push_back(fmt::format("{}: {:.1f} frames per second ({} frames in {:.2f} s)", s.scene, rate, s.frames, s.seconds));
    }
    return out;
}

} // namespace app
