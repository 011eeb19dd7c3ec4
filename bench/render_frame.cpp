// Windowed frames at 1280 x 720 on software GL (SDL's offscreen driver on Mesa's llvmpipe; set
// DISPLAY and SDL_VIDEODRIVER=x11 to run under Xvfb instead), unpaced:
//   - BM_RenderCheckFrame: whole frames of the RenderCheck scene, with frames per second and the
//     split of each frame into logic, physics and rendering (drawing plus the swap, where a
//     software driver does most of its work);
//   - BM_TestTrackFrame: the same for the test track with the van, physics included;
//   - BM_GamePlayLevelOneFrame: the same for the gameplay scene with level 1 of the career
//     chosen as the main menu's Play chooses it, the tractor standing at its spawn point;
//   - BM_MainMenuGarageFrame: the same for the main menu with its garage open, the tractor on
//     the turntable under the showcase camera, as the menu's Garage button opens it;
//   - BM_EmptyGlFrame: the same engine and window drawing no camera, only clearing and
//     swapping; the difference is the renderer's own cost per frame.
// The figure to hold: 60 frames per second on two cores with software GL (LP_NUM_THREADS=2
// under taskset, the X server on the same two cores). Fixed frame counts, in real time: the
// work is on llvmpipe's threads, not on the one that counts CPU time.
#include "engine/EngineTypes.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/Presentation.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiInput.h"
#include "game/GameComponents.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of each kind spent over the frames measured.
struct FrameSplit {
    double physics = 0.0;
    double rendering = 0.0;
    Clock::time_point mark;
};

FrameSplit split;

// A pair of systems around the window and the renderer: the opening one (added before them)
// starts the clock at a hook, the closing one (added after them) stops it, so only their work
// at that hook falls in between: the draw at render, the swap at endFrame, and the physics
// systems' steps from the first before-step to the last after-step.
template <bool Opening>
class SplitProbe : public engine::System {
public:
    std::string_view systemName() const override { return Opening ? "probe-open" : "probe-close"; }
    void beforePhysicsStep(float) override {
        if (Opening) split.mark = Clock::now();
    }
    void afterPhysicsStep(float) override {
        if (!Opening) split.physics += since(split.mark);
    }
    void render(float) override { markOrAdd(split.rendering); }
    void endFrame() override { markOrAdd(split.rendering); }

private:
    static double since(Clock::time_point mark) { return std::chrono::duration<double>(Clock::now() - mark).count(); }
    static void markOrAdd(double& total) {
        if (Opening) split.mark = Clock::now();
        else total += since(split.mark);
    }
};

void runFrames(benchmark::State& state, const char* scene, void (*beforeLoad)() = nullptr,
               std::string (*afterLoad)(engine::TestWorld&) = nullptr) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::TestWorld::Options options;
    options.contentDir = HITCH_CONTENT_DIR;
    options.registerTypes = [](engine::TypeRegistry& types) { game::registerComponents(types); };
    engine::TestWorld world(options);
    world.engine().add<SplitProbe<true>>();
    engine::Window::Settings settings;
    settings.allowOffscreen = true;
    if (const std::string why = engine::Presentation::addTo(world.engine(), settings); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    world.engine().add<SplitProbe<false>>();
    world.engine().get<engine::WindowSystem>()->setPaced(false);
    if (beforeLoad) beforeLoad();
    if (scene) world.loadScene(scene);
    if (const std::string failed = afterLoad ? afterLoad(world) : std::string(); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    world.step(10); // shaders, meshes and caches out of the way
    split = FrameSplit{};
    const Clock::time_point start = Clock::now();
    for (auto _ : state) world.engine().frame(1.0f / 60.0f);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames / seconds;
    state.counters["render_ms"] = 1000.0 * split.rendering / frames;
    state.counters["physics_ms"] = 1000.0 * split.physics / frames;
    state.counters["logic_ms"] = 1000.0 * (seconds - split.rendering - split.physics) / frames;
}

void BM_RenderCheckFrame(benchmark::State& state) { runFrames(state, "RenderCheck"); }
BENCHMARK(BM_RenderCheckFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

// The test track with the van on it: the game's own scene, physics included.
void BM_TestTrackFrame(benchmark::State& state) { runFrames(state, "TestTrack"); }
BENCHMARK(BM_TestTrackFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

void BM_GamePlayLevelOneFrame(benchmark::State& state) {
    runFrames(state, "GamePlay", [] {
        game::DataController::lastSelectedGameMode(0);
        game::ApplicationController::SelectedLevel = 1;
    });
}
BENCHMARK(BM_GamePlayLevelOneFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

void BM_MainMenuGarageFrame(benchmark::State& state) {
    runFrames(state, "MainMenu", nullptr, [](engine::TestWorld& world) {
        world.step(); // the menu's first frame: its panel stack starts
        engine::SceneObject* garage = world.engine().findObject("Canvas/Menu/Garage");
        if (!garage) return std::string("no Garage button on the menu");
        engine::ui::UiInput::click(*garage);
        world.step();
        const engine::SceneObject* tractor = world.engine().findObject("Showroom/Vehicles/Tractor_01");
        return tractor && tractor->activeInHierarchy() ? std::string() : std::string("the garage shows no tractor");
    });
}
BENCHMARK(BM_MainMenuGarageFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

void BM_EmptyGlFrame(benchmark::State& state) { runFrames(state, nullptr); }
BENCHMARK(BM_EmptyGlFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
