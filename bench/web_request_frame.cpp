// The main thread's share of web requests: a frame of the real main menu (headless, with the
// systems the headless app adds) with no request, with requests to a loopback server kept in
// flight one after another (each answer delivered and a new request sent from the frame that
// sees it done), and with one request to a server that accepts it and never answers.
//   - BM_MenuFrameIdle, BM_MenuFrameAnswering, BM_MenuFrameStalled; answers counts the
//     answers delivered during the run.
// Each frame is timed alone, with half a millisecond of real time between frames (left out of
// the time) so the answers have time to come: about one answer every other frame, far more
// often than a game ever asks. The figure to hold: answering and stalled within 20 us of idle
// per frame. The exchanges run on the network's worker thread; what the frame pays is sending,
// the queue's drain and the trace.
#include "GameBench.h"
#include "../tests/support/LoopbackServer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "packages/Packages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

enum class Traffic { None, Answering, Stalled };

// The systems the headless app adds after the physics world (the kit has that one already).
void addHeadlessSystems(engine::Engine& engine) {
    bench::addAppSystems(engine);
    engine.add<engine::WebRequests>();
}

void runMenuFrames(benchmark::State& state, Traffic traffic) {
    hitch::testing::LoopbackServer server;
    server.answer("/answer", 200, std::string(1024, 'a'));
    server.stall("/stall");
    engine::TestWorld world(bench::gameWorldOptions(kFrameTime));
    addHeadlessSystems(world.engine());
    world.loadScene("MainMenu");
    world.step(60); // the menu's first second out of the way

    std::optional<engine::WebRequest> request;
    const auto send = [&](const std::string& path) {
        request = engine::WebRequest::get(server.url(path));
        request->setTimeout(600.0f);
        request->send();
    };
    if (traffic == Traffic::Stalled) send("/stall");
    int answers = 0;
    for (auto _ : state) {
        if (traffic == Traffic::Answering && (!request || request->isDone())) {
            if (request) ++answers;
            send("/answer");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        const auto begins = std::chrono::steady_clock::now();
        world.engine().frame(kFrameTime);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begins).count());
    }
    if (traffic == Traffic::Stalled && request->isDone()) state.SkipWithError("the stalled request ended early");
    state.counters["answers"] = answers;
    server.release();
}

void BM_MenuFrameIdle(benchmark::State& state) { runMenuFrames(state, Traffic::None); }
void BM_MenuFrameAnswering(benchmark::State& state) { runMenuFrames(state, Traffic::Answering); }
void BM_MenuFrameStalled(benchmark::State& state) { runMenuFrames(state, Traffic::Stalled); }
BENCHMARK(BM_MenuFrameIdle)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4000);
BENCHMARK(BM_MenuFrameAnswering)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4000);
BENCHMARK(BM_MenuFrameStalled)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4000);

} // namespace

BENCHMARK_MAIN();
