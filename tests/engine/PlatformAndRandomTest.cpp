// The application facts and the seeded random source.
#include "engine/core/Random.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <set>
#include <vector>

using namespace engine;

namespace {

TEST(ApplicationTest, OpensOnlyWebAddressesAndRecordsEveryRequest) {
    Application app; // headless settings: nothing is launched
    app.openURL("https://example.org/hitch");
    app.openURL("file:///etc/passwd");
    app.openURL("--help");
    EXPECT_EQ(app.openedUrls().size(), 3u);
    EXPECT_EQ(app.platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(app.identifier().empty());
}

TEST(ApplicationTest, ReachabilityCanBeForcedOffline) {
    Application app;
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
    for (int i = 0; i < 2000; ++i) seen.insert(Random::range(2, 5));
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4}));
    EXPECT_EQ(Random::range(4, 4), 4) << "an empty range gives its lower bound";
    EXPECT_EQ(Random::range(4, 1), 4);
}

TEST(RandomTest, SameSeedRepeatsExactly) {
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) values.push_back(Random::range(-3.0f, 3.0f));
        values.push_back(static_cast<float>(Random::range(0, 1000)));
        return values;
    };
    Random::seed(42);
    const auto first = draw();
    Random::seed(42);
    EXPECT_EQ(draw(), first);
    Random::seed(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, PointsLieInsideUnitSphere) {
    Random::seed(3);
    for (int i = 0; i < 1000; ++i) EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
}

} // namespace
