// Start-up to an interactive main menu, headless, splash delay aside: a new engine, the
// splash scene, then the main menu live.
#include "engine/EngineTypes.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/frontend/SplashLoadingController.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

void BM_StartupToMainMenu(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / ("hitch-bench-startup-" + std::to_string(::getpid()));
    for (auto _ : state) {
        engine::EngineConfig config;
        config.contentDir = HITCH_CONTENT_DIR;
        config.dataDir = dataDir;
        engine::Engine engine(config);
        engine::registerEngineTypes(engine.types());
        engine.add<engine::PhysicsWorld>();
        game::registerComponents(engine.types());
        engine.scenes().loadScene("Splash");
        engine.frame(1.0f / 60.0f);
        engine.findFirst<game::SplashLoadingController>()->LoadScene(); // the delay, skipped
        engine.frame(1.0f / 60.0f);
        engine.frame(1.0f / 60.0f); // the menu's first frame: start() has run, it is interactive
        benchmark::DoNotOptimize(engine.scenes().sceneByName("MainMenu"));
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
