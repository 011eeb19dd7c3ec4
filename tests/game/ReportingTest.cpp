// The install and sales reports and the country lookup from the splash, against a real HTTP
// server on 127.0.0.1 standing in for the geolocation service and the reporting server.
#include "../support/LoopbackServer.h"
#include "GameWorld.h"

#include "engine/net/WebRequests.h"
#include "game/analytics/WbReadLocation.h"
#include "game/analytics/WbReport.h"

#include <string>
#include <vector>

using namespace game;
using hitch::testing::LoopbackServer;
using hitch::testing::stepUntilAnswered;

namespace {

// The field names of a URL-encoded body, in the order they came.
std::vector<std::string> fieldOrder(const std::string& body) {
    // Cuts at each & and keeps what stands before the =. For "A=1&B=" the first end is 3 and gives
    // A, then `at` is 4, the end is the body's size of 6 and gives B, and `at` becomes 7, which
    // ends the loop. An empty body yields one empty name. Each field must contain an =, or the
    // name would run on into the next field.
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= body.size()) {
        const std::size_t end = std::min(body.find('&', at), body.size());
        names.push_back(body.substr(at, body.find('=', at) - at));
        at = end + 1;
    }
    return names;
}

class ReportingTest : public game::testing::GameWorldTest {
protected:
    // The two report pages answer 200 for all tests. The lookup page /line has no answer here, so
    // a test that needs a country sets one.
    ReportingTest() {
        server.answer("/insert_count.aspx", 200, "");
        server.answer("/insert_sales.aspx", 200, "");
        startNetwork();
    }

    // The engine's web requests, pointed at the loopback server (again after a restart).
    void startNetwork() {
        auto& requests = world.engine().add<engine::WebRequests>();
        // The geolocation service is given as a complete address, the reporting one as a base to
        // which the game adds the page names.
        requests.services().set("geolocation", server.url("/line"));
        requests.services().set("reporting", server.base());
    }
    // The loopback server is not restarted: seenAt adds up over runs, while the web_request trace
    // counts the current run only.
    void restartApp() {
        world.restart();
        startNetwork();
    }
    // Loads the splash and steps until `count` requests of this run have completed.
    void runSplashUntilRequests(std::size_t count) {
        world.loadScene("Splash");
        ASSERT_TRUE(stepUntilAnswered(world, [&] { return world.trace("web_request").size() >= count; }));
        // The condition can't become true, so this simply steps for the whole short limit, and its
        // result is ignored on purpose. Together with the "at least" above, it lets the tests
        // detect a request too many.
        stepUntilAnswered(world, [] { return false; }, 0.05); // room for anything more to arrive
    }
    std::vector<LoopbackServer::Seen> seenAt(const std::string& path) const {
        std::vector<LoopbackServer::Seen> found;
        for (const auto& seen : server.seen())
            if (seen.path == path) found.push_back(seen);
        return found;
    }
    // The default tells a missing key from one stored as an empty string.
    std::string stored(std::string_view key) { return world.store().getString(key, "(absent)"); }

    LoopbackServer server;
};

TEST_F(ReportingTest, AFirstRunWithoutNetworkStoresNoCountryAndTheNextLooksUpAgainButSendsNoInstallReport) {
    world.engine().application().forceOffline(true);
    runSplashUntilRequests(2);
    EXPECT_EQ(stored("LCT"), "(absent)");
    EXPECT_EQ(stored("CCODE"), "(absent)");
    EXPECT_EQ(stored("INSTALLx1"), "true") << "the install report was attempted, so it is never sent again";
    const auto requests = world.trace("web_request");
    ASSERT_EQ(requests.size(), 2u);
    // The lookup and the install report start together and may finish in either order, so the
    // report is picked by its method.
    const auto& install = requests[0]["method"] == "POST" ? requests[0] : requests[1];
    EXPECT_EQ(install["url"], server.url("/insert_count.aspx"));
    EXPECT_EQ(install["fields"], nlohmann::json({"COUNTRY", "C_CODE", "MPLATFORM"}));
    EXPECT_EQ(install["error"], engine::WebRequests::kUnreachable);
    // Offline requests are traced with an error but never reach the server.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(world.logLinesContaining("ReportError"), 0u) << "the install report fails silently";

    server.answer("/line", 200, "success\nGermany\nDE");
    restartApp();
    // Nothing here switches the network back on: the forced offline state ended with the previous
    // run.
    runSplashUntilRequests(1);
    EXPECT_EQ(seenAt("/line").size(), 1u) << "the next run asks again";
    EXPECT_TRUE(seenAt("/insert_count.aspx").empty());
    EXPECT_EQ(stored("LCT"), "Germany");
}

TEST_F(ReportingTest, AFirstRunWithNetworkStoresTheCountryAfterTheInstallReportWentOffWithoutIt) {
    server.answer("/line", 200, "success\nGermany\nDE\n");
    runSplashUntilRequests(2);
    EXPECT_EQ(stored("LCT"), "Germany");
    EXPECT_EQ(stored("CCODE"), "DE");
    EXPECT_EQ(stored("INSTALLx1"), "true");
    const auto installs = seenAt("/insert_count.aspx");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].method, "POST");
    // Both start on their first frame; the report is built before the lookup has answered.
    EXPECT_EQ(installs[0].body, "COUNTRY=NOLOC&C_CODE=NOLOC&MPLATFORM=ANDROID");

    // A different answer, so that a second lookup would show itself by overwriting Germany.
    server.answer("/line", 200, "success\nItaly\nIT\n");
    restartApp();
    world.loadScene("Splash");
    // No request is expected, so there is nothing to wait for but a short stretch of time. The
    // counts below still stand at one from the first run.
    stepUntilAnswered(world, [] { return false; }, 0.1);
    EXPECT_EQ(seenAt("/line").size(), 1u) << "a stored country is not looked up again";
    EXPECT_EQ(seenAt("/insert_count.aspx").size(), 1u) << "the install report is sent once per installation";
    EXPECT_EQ(stored("LCT"), "Germany");
}

TEST_F(ReportingTest, AnInstallReportAfterAStoredLookupCarriesTheCountry) {
    // With both keys stored there is no lookup, so the install report is the run's only request.
    // The name holds an accent, a space and an apostrophe, which have to survive the encoding of
    // the body.
    world.store().setString("LCT", "Côte d'Ivoire");
    world.store().setString("CCODE", "CI");
    runSplashUntilRequests(1);
    const auto installs = seenAt("/insert_count.aspx");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].params.find("COUNTRY")->second, "Côte d'Ivoire");
    EXPECT_EQ(installs[0].params.find("C_CODE")->second, "CI");
    EXPECT_TRUE(seenAt("/line").empty());
}

TEST_F(ReportingTest, ASalesReportSendsThePriceAndProductCodeExactlyAsPassed) {
    struct Case {
        std::string price;
        std::string productCode;
    };
    // The last row needs escaping: sent raw, its & and = would split the product code into further
    // fields and its + would be read as a space. The empty row shows that empty values are sent as
    // fields and not left out.
    const std::vector<Case> cases = {{"1.99", "coins_1000"}, {"", ""}, {"0,99 €", "pack&more=1+1"}};
    // Written with its closing slash, the base names the same server.
    world.engine().get<engine::WebRequests>()->services().set("reporting", server.base() + "/");
    world.store().setString("LCT", "Germany");
    WbReport& report = world.emptyScene().createObject("Reporting").addComponent<WbReport>();
    // Marks the install report as sent, so that the component adds none of its own and the request
    // count equals the number of cases. It has to happen before the first step, since the report
    // goes off on the component's first frame.
    world.store().setString("INSTALLx1", "true");
    for (const Case& c : cases) report.SendReport(c.price, c.productCode);
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return world.trace("web_request").size() == cases.size(); }));

    const auto sales = seenAt("/insert_sales.aspx");
    ASSERT_EQ(sales.size(), cases.size());
    for (const Case& c : cases) {
        // The reports are sent without waiting for each other and may arrive in any order, so each
        // is found by its product code, which must therefore differ between cases.
        const auto sent = std::find_if(sales.begin(), sales.end(), [&](const LoopbackServer::Seen& s) {
            return s.params.find("PRODUCT_CODE")->second == c.productCode;
        });
        ASSERT_NE(sent, sales.end()) << c.productCode;
        EXPECT_EQ(fieldOrder(sent->body), (std::vector<std::string>{"COUNTRY", "MPLATFORM", "PRICE", "PRODUCT_CODE"}));
        EXPECT_EQ(sent->params.find("COUNTRY")->second, "Germany");
        EXPECT_EQ(sent->params.find("MPLATFORM")->second, "ANDROID");
        EXPECT_EQ(sent->params.find("PRICE")->second, c.price);
        // The country code belongs to the install report alone.
        EXPECT_EQ(sent->params.count("C_CODE"), 0u);
    }
    EXPECT_EQ(world.logLinesContaining("ReportError"), 0u);
}

TEST_F(ReportingTest, AFailedSalesReportLogsReportErrorWithTheRequestsError) {
    server.answer("/insert_sales.aspx", 500, "no");
    WbReport& report = world.emptyScene().createObject("Reporting").addComponent<WbReport>();
    world.store().setString("INSTALLx1", "true");
    report.SendReport("1.99", "coins");
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return world.trace("web_request").size() == 1; }));
    // Gives the reporting routine a frame to take up the finished request and write its line.
    world.step();
    EXPECT_EQ(world.logLinesContaining("ReportError : HTTP/1.1 500 Internal Server Error"), 1u);

    // The second failure happens before the server is reached. The server's count therefore stays
    // at one, and that one request is the earlier report answered with 500.
    world.engine().application().forceOffline(true);
    report.SendReport("1.99", "coins");
    world.step(2);
    EXPECT_EQ(world.logLinesContaining(std::string("ReportError : ") + std::string(engine::WebRequests::kUnreachable)), 1u);
    EXPECT_EQ(seenAt("/insert_sales.aspx").size(), 1u) << "no retry";
}

TEST_F(ReportingTest, BadLookupAnswersNeverStoreAPartOfTheCountry) {
    struct Case {
        const char* name;
        int status;
        std::string answer;
        std::string country;
        std::string code;
    };
    // Lines are split at \r and \n and empty pieces dropped, so the fourth row gives success,
    // Spain, ES, extra, and the second and third pieces are stored. A missing third line still
    // stores the country, but a bad value in either place stores neither. The binary row passes
    // its length of 14, since the text ends in a zero byte that would otherwise be lost. In the
    // UTF-8 row, \xc3 must be followed by a continuation byte, which \x28 is not. The huge row has
    // three good lines and is refused for its size.
    const std::vector<Case> cases = {
        {"empty", 200, "", "(absent)", "(absent)"},
        {"one line", 200, "success", "(absent)", "(absent)"},
        {"two lines", 200, "success\r\nGermany", "Germany", "(absent)"},
        {"empty pieces dropped", 200, "\r\n\r\nsuccess\r\n\r\nSpain\r\r\nES\n\nextra", "Spain", "ES"},
        {"binary", 200, std::string("success\n\x01\x02\xff\n\xfe\x00", 14), "(absent)", "(absent)"},
        {"control character in the code", 200, "success\nGermany\nD\x1b[2J", "(absent)", "(absent)"},
        {"malformed UTF-8 in the country", 200, "success\nGerm\xc3\x28ny\nDE", "(absent)", "(absent)"},
        {"a line longer than any country", 200, "success\n" + std::string(300, 'a') + "\nDE", "(absent)", "(absent)"},
        {"huge", 200, "success\nGermany\nDE\n" + std::string(std::size_t{1} << 20, 'z'), "(absent)", "(absent)"},
        {"error status", 503, "success\nGermany\nDE", "(absent)", "(absent)"},
    };
    for (const Case& c : cases) {
        // A stored country suppresses the lookup, so what one row stored would keep the next from
        // asking at all.
        world.store().deleteKey("LCT");
        world.store().deleteKey("CCODE");
        server.answer("/line", c.status, c.answer);
        const std::size_t before = world.trace("web_request").size();
        world.emptyScene(c.name).createObject("Location").addComponent<WbReadLocation>();
        ASSERT_TRUE(stepUntilAnswered(world, [&] { return world.trace("web_request").size() > before; })) << c.name;
        // The request is complete at this point, but the component still needs a frame to read the
        // answer and store it.
        world.step(2);
        EXPECT_EQ(stored("LCT"), c.country) << c.name;
        EXPECT_EQ(stored("CCODE"), c.code) << c.name;
    }
}

TEST_F(ReportingTest, ARemovedSplashBeforeTheAnswerStoresNothingAndTheGameRunsOn) {
    // The order matters: the answer is held back, the request is seen at the server, the menu load
    // removes the component, and only then is the answer released. Without the hold, it could
    // arrive while the splash is still there.
    server.stall("/line");
    world.loadScene("Splash");
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return !seenAt("/line").empty(); }));
    world.loadScene("MainMenu");
    server.release();
    // Both requests still complete, the install report and the lookup, so the missing country is
    // not due to an answer that never came.
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return world.trace("web_request").size() == 2; }));
    world.step(2);
    EXPECT_EQ(stored("LCT"), "(absent)") << "the routine ended with its component";
}

using ReportingWithoutNetworkTest = game::testing::GameWorldTest;

TEST_F(ReportingWithoutNetworkTest, WithoutWebRequestsTheSplashSaysSoOnceAndKeepsTheInstallReportForLater) {
    world.loadScene("Splash");
    world.step(5);
    EXPECT_EQ(world.logLinesContaining("WbReadLocation on Reporting: finds no web requests"), 1u);
    EXPECT_EQ(world.logLinesContaining("WbReport on Reporting: finds no web requests"), 1u);
    // Contrast with the offline run, where the attempt alone sets the flag. Without web requests
    // nothing is attempted, so a later run can still send the report.
    EXPECT_EQ(world.store().getString("INSTALLx1", "(absent)"), "(absent)");
}

TEST_F(ReportingWithoutNetworkTest, TheContentsServiceFileNamesBothServicesAsWebAddresses) {
    // No address is set here, unlike in the fixture above, so the ones checked are those the
    // component loaded from the content folder itself.
    auto& requests = world.engine().add<engine::WebRequests>();
    EXPECT_TRUE(requests.services().url("geolocation").starts_with("http"));
    EXPECT_TRUE(requests.services().url("reporting").starts_with("http"));
    EXPECT_EQ(world.logLinesContaining("service addresses"), 0u);
}

} // namespace
