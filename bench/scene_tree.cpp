// Removing and moving whole trees of objects: a tree of N objects (ten children per object,
// filled breadth first) in a live scene that holds as many other objects besides.
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace {

constexpr std::size_t kBranching = 10;

engine::SceneObject& buildTree(engine::Scene& scene, int64_t count) {
    engine::SceneObject& root = scene.createObject("Root");
    std::deque<engine::SceneObject*> open{&root};
    for (int64_t made = 1; made < count; ++made) {
        engine::SceneObject& parent = *open.front();
        open.push_back(&scene.createObject("Node", &parent));
        if (parent.childCount() == kBranching) open.pop_front();
    }
    return root;
}

void BM_DestroyTree(benchmark::State& state) {
    engine::TestWorld world;
    engine::Scene& scene = world.emptyScene();
    buildTree(scene, state.range(0)); // the rest of the scene
    for (auto _ : state) {
        state.PauseTiming();
        engine::SceneObject& tree = buildTree(scene, state.range(0));
        state.ResumeTiming();
        scene.destroyObject(tree);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroyTree)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MoveTreeBetweenScenes(benchmark::State& state) {
    engine::TestWorld world;
    engine::Scene& first = world.emptyScene("First");
    engine::Scene& second = world.emptyScene("Second");
    buildTree(first, state.range(0));
    buildTree(second, state.range(0));
    engine::SceneObject& tree = buildTree(first, state.range(0));
    for (auto _ : state) {
        engine::Scene& from = tree.scene();
        from.moveObjectTo(tree, &from == &first ? second : first);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveTreeBetweenScenes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
