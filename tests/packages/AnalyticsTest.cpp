// The analytics stand-in: every event is one JSON line in the data directory and one trace event.
#include "engine/testing/TestWorld.h"
#include "packages/analytics/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using packages::analytics::Analytics;
using packages::analytics::ProgressionStatus;

namespace {

// A file that is not there gives an empty list, since the first getline fails. A line that is not
// valid JSON makes parse throw, which fails the test that asked.
std::vector<nlohmann::json> linesOf(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(AnalyticsTest, EveryEventIsAppendedAsAJsonLineAndRecordedInTheTrace) {
    engine::TestWorld world{engine::TestWorld::Options{}};
    Analytics::initialize();
    Analytics::progressionEvent(ProgressionStatus::Start, "M1_LS3");
    Analytics::progressionEvent(ProgressionStatus::Complete, "M1_LS3");
    Analytics::progressionEvent(ProgressionStatus::Fail, "M2_LS10");
    Analytics::designEvent("Truck_04");

    // The lines in the file are compared whole, so an extra field in them would fail the test. The
    // trace check further down looks up just the keys listed here, so traced events may carry
    // more.
    const std::vector<nlohmann::json> expected{
        {{"event", "initialize"}},
        {{"event", "progression"}, {"status", "Start"}, {"id", "M1_LS3"}},
        {{"event", "progression"}, {"status", "Complete"}, {"id", "M1_LS3"}},
        {{"event", "progression"}, {"status", "Fail"}, {"id", "M2_LS10"}},
        {{"event", "design"}, {"id", "Truck_04"}},
    };
    EXPECT_EQ(linesOf(world.dataDir() / Analytics::kFileName), expected);
    const auto traced = world.trace("analytics_event");
    ASSERT_EQ(traced.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (const auto& [key, value] : expected[i].items()) EXPECT_EQ(traced[i][key], value) << i << " " << key;
}

TEST(AnalyticsTest, ALaterRunAppendsToTheEventsAlreadyWritten) {
    engine::TestWorld world{engine::TestWorld::Options{}};
    Analytics::designEvent("first");
    // The data directory survives the restart, so a file opened for overwriting would lose
    // "first". The count of two also shows that neither run writes anything beyond its own event.
    world.restart();
    Analytics::designEvent("second");
    const auto lines = linesOf(world.dataDir() / Analytics::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["id"], "first");
    EXPECT_EQ(lines[1]["id"], "second");
}

TEST(AnalyticsTest, AnUnwritableFileIsLoggedOnceAndEventsStillReachTheTrace) {
    engine::TestWorld world{engine::TestWorld::Options{}};
    // Opening a path that is a directory for writing fails, which forces the error without
    // touching permissions. Both events hit it, but one log line must do.
    std::filesystem::create_directories(world.dataDir() / Analytics::kFileName); // a folder where the file goes
    Analytics::designEvent("a");
    Analytics::designEvent("b");
    EXPECT_EQ(world.logLinesContaining("analytics: cannot write"), 1u);
    EXPECT_EQ(world.trace("analytics_event").size(), 2u);
}

// No world is made here, so there is neither a data directory nor a trace to write to, and the
// call has to return quietly.
TEST(AnalyticsTest, WithoutAnEngineEventsAreDropped) {
    EXPECT_NO_THROW(Analytics::designEvent("nowhere"));
}

} // namespace
