#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// The play-through of --demo: from the splash through the menu's garage, where it takes the
// tractor (the vehicle with the coupling pin that level 1's route drives), and the menu's Play
// into level 1 of the career mode, where the autopilot follows the level's route from
// config/level_routes.json (couple the trailer, deliver it, drive through the finish). It tells a person what happens
// as it happens: each step as it begins, the missions, the win, and the coins before and after.
class DemoRun {
public:
    // Where the lines go (the console, or a test's buffer).
    using Print = std::function<void(const std::string& line)>;

    static constexpr const char* kLevel = "Career_01";

    explicit DemoRun(Print print) : print_(std::move(print)) {}

    // The tractor's place in the garage: the first vehicle, owned from the start.
    static constexpr int32_t kTractor = 0;

    // The scenario of the run for a player whose stored vehicle is storedVehicle; nothing,
    // with error set, when the level's route cannot be read.
    static std::optional<nlohmann::json> scenario(const std::filesystem::path& contentDir, int32_t storedVehicle,
                                                  std::string& error);

    // Called at each frame boundary: tells what happened since the last call.
    void narrate(engine::Engine& engine);
    // The closing lines; true when the level was won.
    bool conclude(engine::Engine& engine, bool scenarioPassed, const std::string& failure);

private:
    void tell(const nlohmann::json& event);

    Print print_;
    std::size_t seen_ = 0;
    std::optional<int32_t> coinsBefore_;
    bool won_ = false;
};

} // namespace app
