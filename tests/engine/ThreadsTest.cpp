// Logging and tracing from worker threads while the main thread runs frames, and listeners
// removed while other threads are calling them. Run under the tsan preset as well.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace engine;
using Json = nlohmann::json;

namespace {

using namespace std::chrono_literals;

constexpr int kWorkers = 4;
constexpr int kLinesPerWorker = 200;

// Keeps the console quiet while worker threads write thousands of lines.
class QuietConsole {
public:
    QuietConsole() { Log::setConsoleLevel(LogLevel::Error); }
    ~QuietConsole() { Log::setConsoleLevel(LogLevel::Info); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
};

// Threads that write log lines until told to stop.
class BusyLoggers {
public:
    explicit BusyLoggers(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, i] {
                while (!stop_) Log::info("worker {} busy", i);
            });
    }
    ~BusyLoggers() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    BusyLoggers(const BusyLoggers&) = delete;
    BusyLoggers& operator=(const BusyLoggers&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Spins until condition holds; false after two seconds.
template <class Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!condition())
        if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
}

TEST(ThreadsTest, WorkersLogAndRecordWhileTheMainThreadRunsFrames) {
    const QuietConsole quiet;
    TestWorld world;
    Trace& trace = world.engine().trace();
    std::map<int64_t, float> timeOfFrame{{0, 0.0f}};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&trace, &finished, w] {
            for (int n = 0; n < kLinesPerWorker; ++n) {
                Log::info("worker {} line {}", w, n);
                trace.record("worker", {{"worker", w}, {"n", n}});
            }
            ++finished;
        });
    while (finished < kWorkers) {
        // The main thread adds and removes listeners meanwhile, as engines and tests do.
        const int listener = Log::addListener([](LogLevel, std::string_view) {});
        world.step();
        timeOfFrame[Time::frameCount()] = Time::time();
        Log::removeListener(listener);
    }
    for (auto& t : workers) t.join();

    int workerEvents = 0;
    int workerLines = 0;
    for (const Json& event : trace.events()) {
        const bool fromWorker = event["kind"] == "worker" ||
                                (event["kind"] == "log" && event["text"].get<std::string>().starts_with("worker"));
        if (!fromWorker) continue;
        (event["kind"] == "worker" ? workerEvents : workerLines) += 1;
        // Frame and time are read as one pair: the time is the one that frame began with.
        const auto frame = timeOfFrame.find(event["frame"].get<int64_t>());
        ASSERT_NE(frame, timeOfFrame.end()) << event.dump();
        EXPECT_EQ(event["time"].get<float>(), frame->second) << event.dump();
    }
    EXPECT_EQ(workerEvents, kWorkers * kLinesPerWorker);
    EXPECT_EQ(workerLines, kWorkers * kLinesPerWorker);
}

TEST(ThreadsTest, RemovedListenerIsRunningNowhere) {
    const QuietConsole quiet;
    const BusyLoggers loggers(2);
    for (int round = 0; round < 20; ++round) {
        // What the listener uses dies right after its removal, as an engine's trace does.
        struct Probe {
            std::atomic<int> inside{0};
        };
        auto probe = std::make_unique<Probe>();
        const int handle = Log::addListener([p = probe.get()](LogLevel, std::string_view) {
            ++p->inside;
            std::this_thread::sleep_for(200us);
            --p->inside;
        });
        ASSERT_TRUE(eventually([&] { return probe->inside > 0; })) << "no worker line reached the listener";
        Log::removeListener(handle);
        EXPECT_EQ(probe->inside, 0) << "round " << round << ": a call was still running after its removal";
        probe.reset();
    }
}

TEST(ThreadsTest, EnginesEndWhileWorkersLog) {
    const QuietConsole quiet;
    const BusyLoggers loggers(2);
    for (int round = 0; round < 20; ++round) {
        TestWorld world;
        world.step(2);
    }
}

TEST(ThreadsTest, ListenerMayLogAndRemoveItselfFromInside) {
    std::vector<std::string> heard;
    const int witness = Log::addListener([&](LogLevel, std::string_view text) { heard.emplace_back(text); });
    int calls = 0;
    int self = 0;
    self = Log::addListener([&](LogLevel, std::string_view) {
        if (++calls > 1) return;
        Log::info("said from inside");
        Log::removeListener(self);
    });
    Log::info("first");
    Log::info("second");
    Log::removeListener(witness);
    EXPECT_EQ(calls, 2) << "the nested line reached it once more, before its removal, and nothing after";
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "said from inside", "second"}));
}

} // namespace
