// One frame of game logic with N scene objects of which only 10 have a per-frame step.
// The figure to hold: the frame costs the same with 10 or 1,000 objects.
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public engine::Component {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};

class Idle : public engine::Component {};

void BM_FrameWithIdleObjects(benchmark::State& state) {
    engine::TestWorld world;
    engine::Scene& scene = world.emptyScene();
    const auto objects = state.range(0);
    for (int64_t i = 0; i < objects; ++i) {
        engine::SceneObject& o = scene.createObject("Object");
        if (i < 10) o.addComponent<Ticker>();
        else o.addComponent<Idle>();
    }
    world.step(); // first-frame pass out of the way
    for (auto _ : state) world.engine().frame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
