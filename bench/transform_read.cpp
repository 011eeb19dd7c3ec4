// Reading the world pose of a leaf 8 levels below the top of its hierarchy, as physics sync
// and the renderer do for every moving part of a vehicle each frame.
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr std::size_t kDepth = 8;

// A top transform with a chain of kDepth transforms under it, each moved, turned and scaled.
struct Chain {
    Chain() {
        for (std::size_t i = 0; i < links.size(); ++i) {
            engine::Transform& link = links[i];
            if (i > 0) link.setParent(&links[i - 1], false);
            link.localPosition({1.0f, 0.5f, 2.0f});
            link.localEulerAngles({5.0f, 10.0f * static_cast<float>(i), 0.0f});
            link.localScale({1.0f, 1.1f, 1.0f});
        }
    }
    engine::Transform& top() { return links.front(); }
    engine::Transform& leaf() { return links.back(); }

    std::array<engine::Transform, kDepth + 1> links;
};

// Nothing moves between reads.
void BM_LeafWorldPosition(benchmark::State& state) {
    Chain chain;
    for (auto _ : state) benchmark::DoNotOptimize(chain.leaf().position());
}
BENCHMARK(BM_LeafWorldPosition);

void BM_LeafLocalToWorldMatrix(benchmark::State& state) {
    Chain chain;
    for (auto _ : state) benchmark::DoNotOptimize(chain.leaf().localToWorldMatrix());
}
BENCHMARK(BM_LeafLocalToWorldMatrix);

// The top moves before every read: the worst case for a cache, the whole chain is recomputed.
void BM_LeafWorldPositionAfterTopMoves(benchmark::State& state) {
    Chain chain;
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        chain.top().localPosition({x, 0.0f, 0.0f});
        benchmark::DoNotOptimize(chain.leaf().position());
    }
}
BENCHMARK(BM_LeafWorldPositionAfterTopMoves);

// The top moves, then every link is read, as a frame reads every part of a moving vehicle.
void BM_EveryWorldPositionAfterTopMoves(benchmark::State& state) {
    Chain chain;
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        chain.top().localPosition({x, 0.0f, 0.0f});
        for (const engine::Transform& link : chain.links) benchmark::DoNotOptimize(link.position());
    }
}
BENCHMARK(BM_EveryWorldPositionAfterTopMoves);

} // namespace

BENCHMARK_MAIN();
