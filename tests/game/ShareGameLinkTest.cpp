// The menu's share, rate and more-games links: the share intent's calls on the Java bridge in
// their order, the store pages the links open, and the buttons that reach them.
#include "GameWorld.h"

#include "game/bridges/ShareGameLink.h"
#include "packages/android/AndroidBridge.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using game::ShareGameLink;

namespace {

// Follows the link component from a call or a menu button to what leaves the game: Java bridge
// calls, read from the world's trace, and opened addresses, read from the application. Sharing is
// compared call by call in order, while the other links must open exactly one page and leave the
// bridge untouched. The identifier of the running application shapes the store links, so tests set
// it before creating the component. The last group gives each case its own content folder to see
// what broken store settings do to the links.
constexpr const char* kStore = "https://play.google.com";
constexpr const char* kDeveloperPage = "https://play.google.com/store/apps/dev?id=7306418825519463151";

std::string storePage(const std::string& identifier) { return std::string(kStore) + "/store/apps/details?id=" + identifier; }

class ShareGameLinkTest : public game::testing::GameWorldTest {
protected:
    // Options can be passed in so that a derived fixture can bring its own content folder. The
    // bridge is added here, before a test creates any component that calls it.
    explicit ShareGameLinkTest(engine::TestWorld::Options o = options()) : GameWorldTest(std::move(o)) {
        world.engine().add<packages::android::AndroidBridge>();
    }

    // The running application reports identifier from now on.
    void runAs(const std::string& identifier) {
        engine::Application::Settings settings;
        settings.identifier = identifier;
        // The whole application object is replaced, not only its identifier, so call this before a
        // test starts collecting opened addresses.
        world.engine().application() = engine::Application(settings);
    }
    ShareGameLink& makeLinks() { return world.emptyScene().createObject("Links").addComponent<ShareGameLink>(); }
    const std::vector<std::string>& opened() { return world.engine().application().openedUrls(); }
};

// One bridge call: how it is made, on which class, which member, with which argument values.
struct Call {
    std::string call;
    std::string javaClass;
    std::string method;
    nlohmann::json values;
};

// Keeps the order in which the trace recorded the calls, which the comparison below relies on.
std::vector<Call> bridgeCalls(const engine::TestWorld& world) {
    std::vector<Call> calls;
    for (const auto& e : world.trace("android_call")) calls.push_back({e["call"], e["class"], e["method"], e["values"]});
    return calls;
}

void expectCalls(const std::vector<Call>& actual, const std::vector<Call>& expected) {
    // Guards the indexing in the loop. A fatal failure leaves only this helper, so the calling
    // test still runs its remaining checks.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i) + ": " + expected[i].method);
        EXPECT_EQ(actual[i].call, expected[i].call);
        EXPECT_EQ(actual[i].javaClass, expected[i].javaClass);
        EXPECT_EQ(actual[i].method, expected[i].method);
        EXPECT_EQ(actual[i].values, expected[i].values);
    }
}

// The fixture already derives from the test base class, so the parameter comes from the interface
// class; a second full test base would make the class ambiguous.
class ShareSequenceTest : public ShareGameLinkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShareSequenceTest, ShareBuildsASendIntentOfTheRunningApplicationsStoreLinkAndStartsItOnTheActivity) {
    const std::string identifier = GetParam();
    // Has to come before the component is created, because its subject and message are checked
    // right after creation and already hold the page.
    runAs(identifier);
    ShareGameLink& links = makeLinks();
    const std::string page = storePage(identifier);
    EXPECT_EQ(links._subject, page);
    EXPECT_EQ(links._shareMessage, page);

    links.Share();
    const std::string intent = "android.content.Intent";
    const std::string activity = "org.hitch.engine.HitchActivity";
    // Each extra takes two calls: the constant's name is read from the Intent class, then its
    // value is used as the key, so EXTRA_TEXT is followed by android.intent.extra.TEXT. An object
    // passed as an argument appears in the trace as its class name, which is why startActivity is
    // expected with the intent's class. The activity has to be fetched before it can be started
    // on.
    expectCalls(bridgeCalls(world), {
                                        {"new", intent, "<init>", nlohmann::json::array()},
                                        {"getStatic", intent, "ACTION_SEND", nlohmann::json::array()},
                                        {"call", intent, "setAction", {"android.intent.action.SEND"}},
                                        {"call", intent, "setType", {"text/plain"}},
                                        {"getStatic", intent, "EXTRA_SUBJECT", nlohmann::json::array()},
                                        {"call", intent, "putExtra", {"android.intent.extra.SUBJECT", page}},
                                        {"getStatic", intent, "EXTRA_TITLE", nlohmann::json::array()},
                                        {"call", intent, "putExtra", {"android.intent.extra.TITLE", page}},
                                        {"getStatic", intent, "EXTRA_TEXT", nlohmann::json::array()},
                                        {"call", intent, "putExtra", {"android.intent.extra.TEXT", page}},
                                        {"getStatic", "org.hitch.engine.HitchPlayer", "currentActivity", nlohmann::json::array()},
                                        {"call", activity, "startActivity", {intent}},
                                    });
    EXPECT_EQ(world.logLinesContaining("share (no clipboard without a window): " + page), 1u) << "the desktop shares the text";
    EXPECT_EQ(world.logLinesContaining("Java bridge"), 0u) << "every call is one the bridge can make";
}

// Two different identifiers show that the link follows the running application and is not a fixed
// text.
INSTANTIATE_TEST_SUITE_P(Identifiers, ShareSequenceTest, ::testing::Values("com.hitch.cargo", "org.example.other_build"));

struct LinkCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // receive the component as their argument.
    void (*press)(ShareGameLink&);
    const char* url;
    bool refused;
};

class LinkOpeningTest : public ShareGameLinkTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkOpeningTest, EachLinkOpensItsPageThroughTheUrlOpener) {
    runAs("com.hitch.cargo");
    ShareGameLink& links = makeLinks();
    runAs("com.hitch.cargo.beta"); // RateUs forms its link again, from the identifier of now
    GetParam().press(links);
    // A refused address is still listed as opened, so the count is one in every case and only the
    // log line tells a refusal apart.
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened().front(), GetParam().url);
    EXPECT_EQ(world.logLinesContaining("refused to open"), GetParam().refused ? 1u : 0u);
    EXPECT_TRUE(world.trace("android_call").empty()) << "links do not go through Java";
}

// Web and market addresses pass, while a file address and a shell command line are expected to be
// refused with one log line. RateUs expects the beta identifier, set after the component was
// created.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkOpeningTest,
    ::testing::Values(
        LinkCase{"RateUs", [](ShareGameLink& l) { l.RateUs(); }, "https://play.google.com/store/apps/details?id=com.hitch.cargo.beta",
                 false},
        LinkCase{"More", [](ShareGameLink& l) { l.More(); }, kDeveloperPage, false},
        LinkCase{"CustomWebLink", [](ShareGameLink& l) { l.CustomLink("https://example.org/news?a=1&b=2"); },
                 "https://example.org/news?a=1&b=2", false},
        LinkCase{"CustomStoreLink", [](ShareGameLink& l) { l.CustomLink("market://details?id=x"); }, "market://details?id=x", false},
        LinkCase{"CustomFileLinkIsRefused", [](ShareGameLink& l) { l.CustomLink("file:///etc/passwd"); }, "file:///etc/passwd", true},
        LinkCase{"CustomCommandIsRefused", [](ShareGameLink& l) { l.CustomLink("$(touch /tmp/x); echo"); }, "$(touch /tmp/x); echo", true}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

TEST_F(ShareGameLinkTest, TheMenusShareRateAndMoreButtonsReachTheLinks) {
    world.loadScene("MainMenu");
    EXPECT_EQ(click("Canvas/Menu/Rate"), "");
    EXPECT_EQ(click("Canvas/Menu/MoreGames"), "");
    // No identifier is set in this test, so the expected page rests on the one the test world
    // starts with. The order follows the clicks: rate first, then more games.
    EXPECT_EQ(opened(), (std::vector<std::string>{storePage("com.hitch.cargo"), kDeveloperPage}));
    EXPECT_EQ(click("Canvas/Menu/Share"), "");
    const auto calls = world.trace("android_call");
    // Stops the test here when nothing was recorded, because the last element of an empty list
    // must not be read.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back()["method"], "startActivity");
}

struct ConfigCase {
    const char* name;
    const char* text; // null: no file
    const char* ratePage;
    const char* logged;
};

// A content folder of its own, holding only the store settings a case writes.
class StoreConfigTest : public ShareGameLinkTest, public ::testing::WithParamInterface<ConfigCase> {
protected:
    // The world is built from the folder's path before this body writes the file. That order works
    // because the component is created only in the test body, when the settings are already on
    // disk.
    StoreConfigTest() : ShareGameLinkTest(ownContent()) {
        std::filesystem::create_directories(content() / "config");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the test starts. A null text leaves the folder without the file.
        if (GetParam().text) std::ofstream(content() / "config" / "store.json") << GetParam().text;
    }
    // Runs before the base destructor, so the folder goes while the world still exists.
    ~StoreConfigTest() override { std::filesystem::remove_all(content()); }

    static std::filesystem::path content() {
        // The process number keeps test processes running side by side out of each other's
        // folders, and it gives the same path on every call within one process.
        return std::filesystem::temp_directory_path() / ("hitch-store-config-" + std::to_string(::getpid()));
    }
    // Static because it runs to supply the base class's argument, before the fixture itself
    // exists.
    static engine::TestWorld::Options ownContent() {
        engine::TestWorld::Options o = options();
        o.contentDir = content();
        return o;
    }
};

TEST_P(StoreConfigTest, BrokenStoreSettingsAreLoggedAndTheLinksTheyLeaveOutAreSkippedOrRefused) {
    ShareGameLink& links = makeLinks();
    EXPECT_EQ(world.logLinesContaining(GetParam().logged), 1u);
    links.RateUs();
    links.More();
    // The second press shows that the missing developer number is logged once, not on every press.
    links.More();
    ASSERT_EQ(opened().size(), 1u) << "without a developer number the publisher's page is not opened";
    EXPECT_EQ(opened().front(), GetParam().ratePage);
    EXPECT_EQ(world.logLinesContaining("no developer number in config/store.json"), 1u) << "said once";
}

// Without readable settings there is no store base, so the rate link is only the path and query.
// With a base but no usable developer number, the rate link is complete and only the publisher's
// page is left out; the number 42 fails because the setting has to be text.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoreConfigTest,
    ::testing::Values(ConfigCase{"NoFile", nullptr, "/store/apps/details?id=com.hitch.cargo", "missing or not a JSON object"},
                      ConfigCase{"NotJson", "{\"storeBase\": ", "/store/apps/details?id=com.hitch.cargo", "missing or not a JSON object"},
                      ConfigCase{"NoDeveloper", R"({"storeBase": "https://store.example"})",
                                 "https://store.example/store/apps/details?id=com.hitch.cargo",
                                 "\"developerId\" is missing or not a string"},
                      ConfigCase{"DeveloperNotText", R"({"storeBase": "https://store.example", "developerId": 42})",
                                 "https://store.example/store/apps/details?id=com.hitch.cargo",
                                 "\"developerId\" is missing or not a string"}),
    [](const ::testing::TestParamInfo<ConfigCase>& param) { return std::string(param.param.name); });

} // namespace
