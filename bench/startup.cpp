// Start-up to an interactive main menu, headless, splash delay aside: a new engine with the
// systems the headless app adds (the silent mixer, which loads the menu's music and clicks, the
// accelerometer, the packages' systems), the splash scene, then the main menu live and its
// first frame run. The figure to hold: under 300 ms.
#include "GameBench.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/frontend/SplashLoadingController.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "packages/Packages.h"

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
        bench::addAppSystems(engine);
        engine.scenes().loadScene("Splash");
        engine.frame(1.0f / 60.0f);
        auto* splash = engine.findFirst<game::SplashLoadingController>();
        if (!splash) {
            state.SkipWithError("the splash scene has no SplashLoadingController");
            break;
        }
        splash->LoadScene(); // the delay, skipped
        engine.frame(1.0f / 60.0f);
        engine.frame(1.0f / 60.0f); // the menu's first frame: start() has run, it is interactive
        const engine::SceneObject* menu = engine.findObject("Canvas/Menu/Play");
        if (!menu || !menu->activeInHierarchy()) {
            state.SkipWithError("the main menu's Play button is not live");
            break;
        }
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartupToMainMenu)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
