// Browsing the main menu's garage, headless: the real "MainMenu" with its garage open, the
// engine built with the systems the headless app adds.
//   - BM_GarageNext: one press of the garage's Next button (its bindings: the step to the next
//     vehicle, the stat bars, the offer, the price, the paint and tuning controls following) and
//     the frame after it, in which the vehicle shown starts on the turntable (its bodies, its
//     parts), wrapping round all the vehicles;
//   - BM_BareVehicleSwap: the reference, the same showroom vehicles swapped by switching their
//     objects off and on directly, and the same frame after it: what the engine's activation and
//     frame cost without the garage's own work.
// The figure to hold: BM_GarageNext under one frame at 60 frames per second (16.7 ms).
#include "GameBench.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Accelerometer.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiInput.h"
#include "game/GameComponents.h"
#include "game/frontend/InventoryController.h"
#include "packages/Packages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The menu started and its garage opened by its button, on the headless app's systems; the
// garage, or null with the benchmark skipped saying why.
game::InventoryController* openGarage(benchmark::State& state, engine::TestWorld& world) {
    bench::addAppSystems(world.engine());
    world.loadScene("MainMenu");
    world.step(); // the menu's first frame: its panel stack starts
    engine::SceneObject* button = world.engine().findObject("Canvas/Menu/Garage");
    if (!button) {
        state.SkipWithError("no Garage button on the menu");
        return nullptr;
    }
    engine::ui::UiInput::click(*button);
    world.step(10); // the garage's first frames: it shows the stored vehicle
    game::InventoryController* garage = game::InventoryController::instance.get();
    if (!garage || !garage->shownItem()) state.SkipWithError("the garage shows no vehicle");
    return garage;
}

double secondsOf(const auto& work) {
    const Clock::time_point begins = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - begins).count();
}

void BM_GarageNext(benchmark::State& state) {
    engine::TestWorld world(bench::gameWorldOptions());
    game::InventoryController* garage = openGarage(state, world);
    if (!garage) return;
    engine::SceneObject* next = world.engine().findObject("Canvas/Garage/Next");
    if (!next) {
        state.SkipWithError("no Next button in the garage");
        return;
    }
    const engine::SceneObject* before = garage->shownItem();
    engine::ui::UiInput::click(*next);
    world.step();
    if (garage->shownItem() == before || !garage->shownItem()->activeInHierarchy()) {
        state.SkipWithError("Next did not bring the next vehicle on show");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(secondsOf([&] {
            engine::ui::UiInput::click(*next);
            world.step();
        }));
    state.counters["vehicles"] = static_cast<double>(garage->Items.size());
}
BENCHMARK(BM_GarageNext)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(500);

void BM_BareVehicleSwap(benchmark::State& state) {
    engine::TestWorld world(bench::gameWorldOptions());
    game::InventoryController* garage = openGarage(state, world);
    if (!garage) return;
    std::size_t shown = static_cast<std::size_t>(garage->tempSelectedItem);
    for (auto _ : state)
        state.SetIterationTime(secondsOf([&] {
            garage->Items[shown]->setActive(false);
            shown = (shown + 1) % garage->Items.size();
            garage->Items[shown]->setActive(true);
            world.step();
        }));
}
BENCHMARK(BM_BareVehicleSwap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(500);

} // namespace

BENCHMARK_MAIN();
