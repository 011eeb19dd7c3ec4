// The application facts and the seeded random source.
#include "engine/core/Random.h"
#include "engine/platform/Application.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The processes whose parent is this one, living or zombie, from /proc.
std::vector<pid_t> childProcesses() {
    std::vector<pid_t> children;
    // A zombie keeps its /proc entry until its parent reaps it, so it is found too. Entries that
    // are not processes, or that vanish during the walk, give no stat line and are skipped.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        // For "12 (a) b) S 7" the text after the last parenthesis is " S 7", giving state S and
        // parent 7. The entry's name is turned into a number only once the parent matches.
        if (std::sscanf(line.c_str() + nameEnd + 1, " %c %ld", &state, &parent) == 2 && parent == getpid())
            children.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return children;
}

// An application whose URL opener is a script that writes down each URL it is given.
class UrlOpenerTest : public ::testing::Test {
protected:
    // Writes the script, which appends its first argument as one line to opened.txt. The stream is
    // a temporary, so the file is flushed and closed before it is made executable and any test
    // launches it.
    UrlOpenerTest() {
        fs::create_directories(dir_);
        const fs::path opener = dir_ / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir_ / "opened.txt").string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        settings_.openUrlsInBrowser = true;
        settings_.urlOpener = opener.string();
    }
    ~UrlOpenerTest() override { fs::remove_all(dir_); }

    // Waits for every opener to end and be reaped; false if some child is still there.
    static bool childrenGone() {
        // Polls every 10 ms for up to 10 s. It counts all children of the test process, not just
        // openers.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!childProcesses().empty()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Openers run side by side and may finish in any order; a multiset ignores the order yet still
    // shows a URL opened twice. If no opener ran, the file is missing and the result is empty.
    std::multiset<std::string> urlsTheOpenerGot() const {
        std::multiset<std::string> urls;
        std::ifstream in(dir_ / "opened.txt");
        for (std::string line; std::getline(in, line);) urls.insert(line);
        return urls;
    }

    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir_ = fs::temp_directory_path() / fmt::format("hitch-opener-test-{}", getpid());
    Application::Settings settings_;
};

TEST_F(UrlOpenerTest, OnlyWebAddressesReachTheOpener) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The & in the first address would cut it short if it passed unquoted through a shell. The
    // address with a leading space shows that input is not trimmed into an acceptable one.
    const std::vector<Case> cases{
        {"https://example.org/hitch?a=1&b=2", true},
        {"http://example.org/", true},
        {"market://details?id=com.hitch.cargo", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {" https://example.org/", false},
        {"", false},
    };
    Application app(settings_);
    std::multiset<std::string> expected;
    for (const auto& c : cases) {
        app.openURL(c.url);
        if (c.opened) expected.insert(c.url);
    }
    // The file is complete only once the openers have ended, so the wait must come before the
    // read.
    ASSERT_TRUE(childrenGone());
    EXPECT_EQ(urlsTheOpenerGot(), expected);
    EXPECT_EQ(app.openedUrls().size(), cases.size()) << "every request is recorded, opened or not";
}

TEST_F(UrlOpenerTest, OpenersLeaveNoZombies) {
    constexpr int kCalls = 20;
    Application app(settings_);
    // Launches without waiting in between. The application is still alive when the children are
    // checked, so the reaping cannot be left to its destructor.
    for (int i = 0; i < kCalls; ++i) app.openURL(fmt::format("https://example.org/{}", i));
    EXPECT_TRUE(childrenGone()) << childProcesses().size() << " child process(es) left";
    EXPECT_EQ(urlsTheOpenerGot().size(), static_cast<std::size_t>(kCalls));
}

TEST(ApplicationTest, HeadlessRunsOnlyRecordUrls) {
    Application app; // headless settings: nothing is launched
    app.openURL("https://example.org/hitch");
    EXPECT_EQ(app.openedUrls(), std::vector<std::string>{"https://example.org/hitch"});
    // Checked without waiting, so a child left behind by an earlier test in this process would
    // fail it as well.
    EXPECT_TRUE(childProcesses().empty());
    EXPECT_EQ(app.platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(app.identifier().empty());
}

TEST(ApplicationTest, ReachabilityCanBeForcedOffline) {
    Application app;
    // Only the difference from NotReachable is tested, as the kind of connection is not fixed
    // here.
    EXPECT_NE(app.internetReachability(), NetworkReachability::NotReachable);
    app.forceOffline(true);
    EXPECT_EQ(app.internetReachability(), NetworkReachability::NotReachable);
    app.forceOffline(false);
    EXPECT_NE(app.internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    EXPECT_TRUE(app.quitRequested());
}

TEST(RandomTest, IntegerRangeExcludesUpperBound) {
    Random::seed(7);
    std::set<int32_t> seen;
    // With three possible values, 2000 draws leave practically no chance of missing one, and the
    // fixed seed makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::range(2, 5));
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4}));
    EXPECT_EQ(Random::range(4, 4), 4) << "an empty range gives its lower bound";
    // Reversed bounds give the first argument, not the smaller one.
    EXPECT_EQ(Random::range(4, 1), 4);
}

TEST(RandomTest, SameSeedRepeatsExactly) {
    // Draws from both the float and the integer overload, so the comparison covers both. Integers
    // below 1000 convert to float exactly.
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) values.push_back(Random::range(-3.0f, 3.0f));
        values.push_back(static_cast<float>(Random::range(0, 1000)));
        return values;
    };
    Random::seed(42);
    const auto first = draw();
    // The generator's state is shared and moves on with each draw, so it must be seeded again
    // before every sequence compared.
    Random::seed(42);
    EXPECT_EQ(draw(), first);
    Random::seed(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, PointsLieInsideUnitSphere) {
    Random::seed(3);
    // The small margin allows for rounding in the computed length of a point on the surface.
    for (int i = 0; i < 1000; ++i) EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
}

} // namespace
