#pragma once

#include "app/CommandLine.h"
#include "app/DemoRun.h"
#include "app/FrameClock.h"
#include "app/FrameRateReport.h"
#include "engine/net/WebRequests.h"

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

// One run of the game: an engine with the game's components, the first scene, then frames
// until the time is up, the app quits or the scenario ends. Headless (--headless, or when no
// window can be opened) the frames have a fixed length and follow each other as fast as the
// machine allows; in a window they take real time, paced to the display, and are drawn.
class HeadlessApp {
public:
    explicit HeadlessApp(Options options) : options_(std::move(options)) {}

    // Runs to the end; returns the exit status.
    int run();

private:
    // Checks the paths and reads the scenario; returns the exit status to stop with, if any.
    std::optional<int> prepare();
    // The demo's run from the stored progress (the vehicle the player has chosen); false, and
    // why, when the level's route cannot be read.
    bool prepareDemo();
    engine::EngineConfig engineConfig() const;
    engine::WebRequests::Settings webSettings() const;
    // Deletes progress.db and its -wal/-shm files; false (and a message) when one stays.
    bool removeStore() const;
    nlohmann::json startFields() const;
    // Opens the window and adds the window and render systems; false (and one line saying
    // why) when there is no window to be had.
    bool openWindow(engine::Engine& engine) const;
    // Writes the --capture file from the frame as it stands; false (and why) when it fails.
    bool writeCapture(engine::Engine& engine) const;
    // Runs the first frame; false when the first scene did not load.
    bool loadFirstScene(engine::Engine& engine);
    // Runs one frame of delta seconds and counts it for the frame-rate report.
    void runFrame(engine::Engine& engine, float delta);
    // Runs frames until the run ends; returns why it ended.
    std::string runFrames(engine::Engine& engine, engine::ScenarioRunner* runner);
    int report(engine::Engine& engine, const engine::ScenarioRunner& runner);

    Options options_;
    std::optional<nlohmann::json> scenario_;
    std::optional<DemoRun> demo_;
    FrameRateReport frameRates_;
    FrameClock rateClock_;
    bool windowed_ = false;
};

} // namespace app
