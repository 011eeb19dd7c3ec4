// Committed writes and mirror reads of the key-value store, on a store in a temporary folder.
#include "engine/store/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// Writes cycle over this many keys, as a game rewriting its settings and progress does.
constexpr size_t kKeyCount = 1000;

const std::vector<std::string>& keys() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> made;
        for (size_t i = 0; i < kKeyCount; ++i) made.push_back(fmt::format("progress.level{}.best", i));
        return made;
    }();
    return all;
}

// A folder of its own, removed with everything in it.
struct TempDir {
    fs::path path = fs::temp_directory_path() / fmt::format("hitch-bench-store-{}-{}", getpid(), ++created);
    ~TempDir() { fs::remove_all(path); }
    static inline int created = 0;
};

// A fresh store file per run; the folder outlives the store so the store closes first.
struct TempStore {
    TempDir dir;
    KeyValueStore store{dir.path / "progress.db"};
};

using Write = void (*)(KeyValueStore&, const std::string& key, int64_t iteration);

void writeInt(KeyValueStore& store, const std::string& key, int64_t iteration) {
    store.setInt(key, static_cast<int32_t>(iteration));
}
void writeFloat(KeyValueStore& store, const std::string& key, int64_t iteration) {
    store.setFloat(key, static_cast<float>(iteration) * 0.5f);
}
void writeString(KeyValueStore& store, const std::string& key, int64_t iteration) {
    // Three values over a cycle of 1000 keys: each write changes the row. SQLite skips
    // writing a row that would not change, which would measure nothing.
    static const std::string values[] = {"tractor-red-trailer-flatbed", "tractor-blue-trailer-tanker",
                                         "tractor-green-trailer-lowboy"};
    store.setString(key, values[iteration % 3]);
}

// One committed write per iteration.
void BM_CommittedWrite(benchmark::State& state, Write write) {
    TempStore temp;
    int64_t iteration = 0;
    for (auto _ : state) {
        write(temp.store, keys()[static_cast<size_t>(iteration) % kKeyCount], iteration);
        ++iteration;
    }
    if (!temp.store.hasKey(keys().front())) state.SkipWithError("the writes did not commit");
}

// One read from the in-memory mirror per iteration.
void BM_Read(benchmark::State& state) {
    TempStore temp;
    for (size_t i = 0; i < kKeyCount; ++i) temp.store.setInt(keys()[i], static_cast<int32_t>(i));
    size_t iteration = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.store.getInt(keys()[iteration % kKeyCount]));
        ++iteration;
    }
}

void medianOfFive(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_CommittedWrite, setInt, &writeInt)->Apply(medianOfFive);
BENCHMARK_CAPTURE(BM_CommittedWrite, setFloat, &writeFloat)->Apply(medianOfFive);
BENCHMARK_CAPTURE(BM_CommittedWrite, setString, &writeString)->Apply(medianOfFive);
BENCHMARK(BM_Read)->Apply(medianOfFive)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
