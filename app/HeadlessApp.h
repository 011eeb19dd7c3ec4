#pragma once

#include "app/CommandLine.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {
class Engine;
struct EngineConfig;
class ScenarioRunner;
} // namespace engine

namespace app {

// Exit statuses of the hitch executable.
enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitBadArguments = 2 };

// One headless run: an engine with the game's components, the first scene, frames of a fixed
// length as fast as the machine allows, until the time is up, the app quits or the scenario
// ends.
class HeadlessApp {
public:
    explicit HeadlessApp(Options options) : options_(std::move(options)) {}

    // Runs to the end; returns the exit status.
    int run();

private:
    // Checks the paths and reads the scenario; returns the exit status to stop with, if any.
    std::optional<int> prepare();
    engine::EngineConfig engineConfig() const;
    // Deletes progress.db and its -wal/-shm files; false (and a message) when one stays.
    bool removeStore() const;
    nlohmann::json startFields() const;
    // Runs the first frame; false when the first scene did not load.
    bool loadFirstScene(engine::Engine& engine) const;
    // Runs frames until the run ends; returns why it ended.
    std::string runFrames(engine::Engine& engine, engine::ScenarioRunner* runner) const;
    int report(const engine::ScenarioRunner& runner) const;

    Options options_;
    std::optional<nlohmann::json> scenario_;
};

} // namespace app
