// The trace: a bounded window in memory, the whole run in the file, sequence numbers for pollers.
#include "engine/core/Trace.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using Json = nlohmann::json;

namespace {

namespace fs = std::filesystem;

// Reduces events to their "n" field, so that a window can be compared with a plain range of
// numbers.
std::vector<int> numbersIn(const std::vector<Json>& events) {
    std::vector<int> out;
    for (const auto& event : events) out.push_back(event["n"].get<int>());
    return out;
}

std::vector<int> numbersSince(const Trace& trace, std::size_t from) {
    std::vector<int> out;
    trace.forEachSince(from, [&](const Json& event) { out.push_back(event["n"].get<int>()); });
    return out;
}

// Half open: end itself is left out, and range(5, 5) is empty.
std::vector<int> range(int first, int end) {
    std::vector<int> out;
    for (int n = first; n < end; ++n) out.push_back(n);
    return out;
}

class TraceTest : public ::testing::Test {
protected:
    // Removing a file that does not exist is no error, so tests that never name the file pass
    // through here as well.
    void TearDown() override { fs::remove(file_); }

    void recordNumbers(int first, int end) {
        for (int n = first; n < end; ++n) trace.record("number", {{"n", n}});
    }
    // Reads the file while the trace still has it open, so the tests rely on events reaching the
    // disk without the trace being closed.
    std::vector<int> numbersInFile() const {
        std::vector<int> out;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line)["n"].get<int>());
        return out;
    }

    // The process id keeps test processes that run side by side from writing to the same file.
    const fs::path file_ = fs::temp_directory_path() / fmt::format("hitch-trace-test-{}.jsonl", getpid());
    Trace trace;
};

TEST_F(TraceTest, MemoryKeepsTheNewestWindowAndTheFileKeepsEverything) {
    trace.keepInMemory(100);
    ASSERT_TRUE(trace.writeTo(file_));
    recordNumbers(0, 250);
    EXPECT_EQ(trace.recorded(), 250u);
    EXPECT_EQ(numbersIn(trace.events()), range(150, 250));
    EXPECT_EQ(numbersInFile(), range(0, 250));

    trace.keepInMemory(10);
    EXPECT_EQ(numbersIn(trace.events("number")), range(240, 250)) << "a smaller window drops at once";
    EXPECT_EQ(trace.recorded(), 250u);
}

TEST_F(TraceTest, TheDefaultWindowHoldsTenThousandEvents) {
    // Five more than the window holds: events 0 to 4 drop out and the oldest one left is number 5.
    recordNumbers(0, static_cast<int>(Trace::kDefaultWindow) + 5);
    const auto events = trace.events();
    ASSERT_EQ(events.size(), Trace::kDefaultWindow);
    EXPECT_EQ(events.front()["n"], 5);
}

TEST_F(TraceTest, EventsRecordedBeforeTheFileIsNamedOpenIt) {
    // Of events 0 to 4 a window of three still holds 2, 3 and 4. The file starts with those, and 5
    // and 6 follow.
    trace.keepInMemory(3);
    recordNumbers(0, 5);
    ASSERT_TRUE(trace.writeTo(file_));
    recordNumbers(5, 7);
    EXPECT_EQ(numbersInFile(), range(2, 7)) << "what was still in memory, then the rest";
}

TEST_F(TraceTest, PollersVisitWhatCameAfterTheirMarkWhileItIsInTheWindow) {
    trace.keepInMemory(20);
    recordNumbers(0, 50);
    // A mark is a count of events ever recorded, not a place in the window, so it stays valid when
    // older events drop out.
    const std::size_t mark = trace.recorded();
    EXPECT_TRUE(numbersSince(trace, mark).empty());
    recordNumbers(50, 55);
    EXPECT_EQ(numbersSince(trace, mark), range(50, 55));
    // 55 events recorded and a window of 20 leave 35 to 54, so a mark of 0 starts at 35.
    EXPECT_EQ(numbersSince(trace, 0), range(35, 55)) << "events that left the window are not visited";
    EXPECT_TRUE(numbersSince(trace, 1000).empty());
}

} // namespace
