// A frame of the gameplay scene's game logic, headless, physics and rendering left out. The
// scene is the real "GamePlay" with level 1 of the career as a player gets it: the main menu's
// Play, the career and its level 1 pressed (the loading screen opening "GamePlay"), the tractor
// spawned by the level's car loader, the engine built with the systems the headless app adds.
//   - BM_GameplayFrameWaiting: the tractor at its spawn point, the trailer waiting;
//   - BM_GameplayFrameDriving: the level's autopilot route from the start to the win: reversing
//     onto the trailer, coupling, hauling it to its bay, the finish (frames counts them).
// Each frame is timed whole, less the time its fixed steps spent in the physics hooks
// (Engine::lastFramePhysicsSeconds). Taken inside the same frame rather than by stepping the
// physics apart on the same world and subtracting: what a step costs hangs on that frame's
// state (bodies awake or asleep, contacts, the coupling), which a separate run would not
// repeat. The fixedUpdate callbacks stay in the figure, as game logic. Rendering is left out
// by running headless: no window, no renderer; the sound system's silent mixer still mixes the
// engine note on the main thread at the render hook (a device mixes on its own thread), and
// that stays in. The autopilot's steps run between frames, outside the time.
// The figure to hold: under 50 us a frame (the benchmark's time; whole_us and physics_us show
// the split).
#include "GameBench.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "packages/Packages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrameLimit = 60 * 600;
constexpr const char* kLevel = "Career_01";

json menuToLevelOne() {
    return json::array({
        {{"wait", 0.1}},
        {{"click", "Canvas/Menu/Play"}},
        {{"wait", 0.1}},
        {{"click", "Canvas/ModePanel/Career"}},
        {{"wait", 0.1}},
        {{"click", "Canvas/LevelPanel/Grid/1"}},
        {{"waitFor", {{"scene", "GamePlay"}}}, {"timeout", 10}},
        {{"name", "the tractor settles at the spawn point"}, {"wait", 1.0}},
    });
}

json levelRoute() {
    std::ifstream in(std::filesystem::path(HITCH_CONTENT_DIR) / "config" / "level_routes.json");
    return json::parse(in).at(kLevel).at("route");
}

// Runs the steps to their end between frames; the failure, or empty.
std::string runSteps(engine::TestWorld& world, engine::ScenarioRunner& runner, const json& steps) {
    if (!runner.load(json{{"steps", steps}})) return runner.describeFailure();
    for (int frame = 0; frame < kFrameLimit && !runner.done(); ++frame) {
        runner.advance();
        if (!runner.done()) world.step();
    }
    return runner.passed() ? "" : runner.describeFailure();
}

struct FrameTimes {
    double whole = 0.0;
    double physics = 0.0;
    int frames = 0;

    void add(engine::Engine& engine) {
        const Clock::time_point begins = Clock::now();
        engine.frame(kFrameTime);
        whole += std::chrono::duration<double>(Clock::now() - begins).count();
        physics += engine.lastFramePhysicsSeconds();
        ++frames;
    }
    double logicPerFrame() const { return (whole - physics) / frames; }
    void report(benchmark::State& state) const {
        state.counters["whole_us"] = 1e6 * whole / frames;
        state.counters["physics_us"] = 1e6 * physics / frames;
        state.counters["frames"] = frames;
    }
};

// Level 1 open on the headless app's systems, its tractor settled at the spawn point; false,
// and the benchmark skipped saying why, when it did not open.
bool openLevelOne(benchmark::State& state, engine::TestWorld& world) {
    bench::addAppSystems(world.engine());
    engine::ScenarioRunner runner(world.engine());
    packages::addPackageSteps(runner, world.engine());
    world.loadScene("MainMenu");
    std::string failed = runSteps(world, runner, menuToLevelOne());
    if (failed.empty() && (!world.engine().findObject("CarLoader/Tractor_01") ||
                           !world.engine().findObject("World/Career_01/Missions/Trailer_1")))
        failed = "no tractor or no trailer in level 1";
    if (!failed.empty()) state.SkipWithError(("level 1 did not open: " + failed).c_str());
    return failed.empty();
}

void BM_GameplayFrameWaiting(benchmark::State& state) {
    engine::TestWorld world(bench::gameWorldOptions(kFrameTime));
    if (!openLevelOne(state, world)) return;
    FrameTimes times;
    for (auto _ : state) {
        const double before = times.whole - times.physics;
        times.add(world.engine());
        state.SetIterationTime(times.whole - times.physics - before);
    }
    times.report(state);
}
BENCHMARK(BM_GameplayFrameWaiting)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

// One iteration is the whole drive, as long as the route takes; its time is given per frame.
void BM_GameplayFrameDriving(benchmark::State& state) {
    engine::TestWorld world(bench::gameWorldOptions(kFrameTime));
    if (!openLevelOne(state, world)) return;
    engine::ScenarioRunner driver(world.engine());
    packages::addPackageSteps(driver, world.engine());
    if (!driver.load(json{{"steps", levelRoute()}})) {
        state.SkipWithError(("the route did not load: " + driver.describeFailure()).c_str());
        return;
    }
    FrameTimes times;
    for (auto _ : state) {
        for (driver.advance(); !driver.done() && times.frames < kFrameLimit; driver.advance()) times.add(world.engine());
        state.SetIterationTime(times.logicPerFrame());
    }
    if (!driver.passed()) state.SkipWithError(("the route did not end in a win: " + driver.describeFailure()).c_str());
    times.report(state);
}
BENCHMARK(BM_GameplayFrameDriving)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
