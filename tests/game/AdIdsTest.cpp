// The ad unit ids asset: the shipped file gives every unit its own id, and a file that cannot
// serve leaves every id empty (so no ad loads) with one error line that says why.
#include "GameWorld.h"

#include "game/ads/AdIds.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace game;

namespace {

// Loads the ids through AdIds::load from the shipped content folder or from a small one written
// into the test world's data folder, then checks the fields and the "ad unit ids" log lines. A
// field left out is accepted silently, while a file or path that is refused empties every field
// and logs one line.
class AdIdsTest : public game::testing::GameWorldTest {
protected:
    // A content folder of our own, with config/ad_ids.json holding text (none when null).
    std::filesystem::path contentWith(const char* text) {
        const std::filesystem::path content = world.dataDir() / "content";
        std::filesystem::create_directories(content / "config");
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before load() reads it.
        if (text) std::ofstream(content / "config" / "ad_ids.json") << text;
        return content;
    }
    // Listed by hand, so a new id field must be added here too or these tests will not check it.
    static std::vector<std::string> all(const AdIds& ids) {
        return {ids.appId,          ids.appOpenIdLf,        ids.appOpenIdMf,          ids.appOpenIdHf,
                ids.bannerId,       ids.bannerMfId,         ids.bannerHfId,           ids.rectBannerLfId,
                ids.rectBannerMfId, ids.rectBannerHfId,     ids.interstitialIdLf,     ids.interstitialIdMf,
                ids.interstitialIdHf, ids.interstitialCustomId, ids.rewardedLfId,     ids.rewardedMfId,
                ids.rewardedHfId,   ids.interstitialRewardLfId, ids.interstitialRewardMfId, ids.interstitialRewardHfId};
    }
};

TEST_F(AdIdsTest, TheShippedAssetGivesEveryUnitItsOwnId) {
    const AdIds ids = AdIds::load(HITCH_CONTENT_DIR, "config/ad_ids");
    const std::vector<std::string> values = all(ids);
    for (const std::string& value : values) EXPECT_FALSE(value.empty());
    // A set drops duplicates, so equal sizes mean that all values differ.
    EXPECT_EQ(std::set<std::string>(values.begin(), values.end()).size(), values.size()) << "no two units share an id";
    EXPECT_EQ(world.logLinesContaining("ad unit ids"), 0u);
}

TEST_F(AdIdsTest, AFieldLeftOutIsAMissingUnitAndTheOthersStay) {
    const AdIds ids = AdIds::load(contentWith(R"({"rewardedHfId": "r-hf", "bannerId": "b"})"), "config/ad_ids");
    EXPECT_EQ(ids.rewardedHfId, "r-hf");
    EXPECT_EQ(ids.bannerId, "b");
    EXPECT_EQ(ids.bannerHfId, "");
    EXPECT_EQ(world.logLinesContaining("ad unit ids"), 0u);
}

TEST_F(AdIdsTest, AFileThatCannotServeLeavesEveryIdEmptyWithOneLineSayingWhy) {
    struct Case {
        const char* text; // null: no file
        const char* path;
        const char* why;
    };
    // One bad key or value spoils the whole file: the valid bannerId "b" beside it is dropped as
    // well. In the last two rows the file itself is good and the path alone is refused.
    const Case cases[] = {
        {nullptr, "config/ad_ids", "no such file"},
        {R"({"bannerId": "b",)", "config/ad_ids", "malformed JSON"},
        {R"(["b"])", "config/ad_ids", "not a JSON object"},
        {R"({"bannerId": "b", "banerHfId": "x"})", "config/ad_ids", "'banerHfId' is no ad unit field"},
        {R"({"bannerId": "b", "rewardedHfId": 7})", "config/ad_ids", "rewardedHfId: expected a string, got 7"},
        {R"({"bannerId": "b"})", "../config/ad_ids", "climbs out"},
        {R"({"bannerId": "b"})", "/etc/ad_ids", "absolute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // contentWith(nullptr) writes nothing but removes nothing either, so the last case's file
        // is cleared here.
        std::filesystem::remove_all(world.dataDir() / "content");
        // The log grows over all the cases, so the shared text is counted from here, while each
        // reason is distinct and must occur once in total.
        const std::size_t before = world.logLinesContaining("ad unit ids");
        const AdIds ids = AdIds::load(contentWith(c.text), c.path);
        for (const std::string& value : all(ids)) EXPECT_EQ(value, "");
        EXPECT_EQ(world.logLinesContaining("ad unit ids"), before + 1);
        EXPECT_EQ(world.logLinesContaining(c.why), 1u);
    }
}

} // namespace
