// Web requests against a real HTTP server on 127.0.0.1: answers and failures reach the main
// thread at a frame boundary, forms arrive as given, and nothing outlives what waits for it.
#include "../support/LoopbackServer.h"

#include "engine/core/Time.h"
#include "engine/net/ServiceAddresses.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequests.h"
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

using namespace engine;
using hitch::testing::LoopbackServer;
using hitch::testing::stepUntilAnswered;

namespace {

// Gives each test its own loopback server and an engine with the WebRequests system. A test tells
// the server how to answer a path, sends a request and steps the world until isDone() turns true;
// then it compares what the request reports, what the server saw and what the trace recorded.
class WebRequestTest : public ::testing::Test {
protected:
    WebRequestTest() { world.engine().add<WebRequests>(); }

    // Sends request and steps until it is done; fails the test when it never is.
    void sendAndWait(WebRequest& request, double wallSeconds = 10.0) {
        // The assertion lives in a helper, so a failure leaves this function but not the test that
        // called it; the caller's own expectations still run. The time limit is in wall-clock
        // seconds because the server answers in real time, not in engine frames.
        request.send();
        ASSERT_TRUE(stepUntilAnswered(world, [&] { return request.isDone(); }, wallSeconds));
    }

    // Members are destroyed in the reverse of their declaration order, so this one has to stay
    // above world.
    LoopbackServer server; // outlives the world, whose shutdown closes the connections
    TestWorld world;
};

TEST_F(WebRequestTest, AGetBringsTheBodyAndStatusToTheMainThreadAtAFrameBoundaryAndIsTraced) {
    server.answer("/hello", 200, "first line\nsecond line");
    WebRequest request = WebRequest::get(server.url("/hello"));
    request.send();
    // No frame has run since send(), and an answer is delivered at a frame boundary. The check
    // therefore holds however fast the server is.
    EXPECT_FALSE(request.isDone()) << "it runs off the main thread";
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return request.isDone(); }));
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.text(), "first line\nsecond line");
    // Fatal on purpose: the next line indexes the first entry, which must exist.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.seen()[0].method, "GET");

    const auto events = world.trace("web_request");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["method"], "GET");
    EXPECT_EQ(events[0]["url"], server.url("/hello"));
    EXPECT_EQ(events[0]["status"], 200);
    EXPECT_EQ(events[0]["error"], "");
    // Wall time differs between runs, so the duration is checked for being present and not
    // negative.
    EXPECT_GE(events[0]["durationMs"].get<double>(), 0.0);
}

TEST_F(WebRequestTest, APostedFormArrivesWithItsFieldsInOrderAndEveryValueIntact) {
    struct Case {
        const char* name;
        const char* value;
    };
    // The values hold the characters that form encoding gives a meaning to, besides text outside
    // ASCII and an empty value. "100%25" must come back as those same six characters; a percent
    // sign sent unescaped would be decoded to "100%". The last case puts the separators into the
    // name itself.
    const Case cases[] = {{"AMP", "fish & chips"}, {"EQ", "a=b"},        {"SPACE", "two  words "},
                          {"UTF8", "ü/日本"},      {"PLUS", "1+1 = 2"}, {"EMPTY", ""},
                          {"PERCENT", "100%25"},   {"NAME WITH&SIGNS=", "x"}};
    server.answer("/form", 200, "ok");
    WebForm form;
    for (const Case& c : cases) form.add(c.name, c.value);
    WebRequest request = WebRequest::post(server.url("/form"), form);
    sendAndWait(request);
    EXPECT_EQ(request.error(), "");

    ASSERT_EQ(server.requestCount(), 1u);
    const LoopbackServer::Seen seen = server.seen()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    for (const Case& c : cases) {
        // Exactly one entry per name: a value split at an unescaped separator, or a field sent
        // twice, would show up here or in the comparison below.
        ASSERT_EQ(seen.params.count(c.name), 1u) << c.name;
        EXPECT_EQ(seen.params.find(c.name)->second, c.value) << c.name;
    }
    // The order on the wire: each field's encoded name, one after the other.
    std::size_t at = 0;
    // Each search starts behind the previous match. "AMP=" is found at 0, so the search for "EQ="
    // starts at 4, and a field sent too early is reported as missing.
    for (const Case& c : cases) {
        // The body holds encoded names, so the raw "NAME WITH&SIGNS=" could not be found in it.
        const std::string name = WebForm::percentEncoded(c.name) + "=";
        const std::size_t found = seen.body.find(name, at);
        ASSERT_NE(found, std::string::npos) << c.name << " missing or out of order in " << seen.body;
        at = found + name.size();
    }
    const auto events = world.trace("web_request");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["method"], "POST");
    EXPECT_EQ(events[0]["fields"].size(), std::size(cases));
    EXPECT_EQ(events[0]["fields"][0], "AMP");
    // "chips" occurs in a posted value and in none of the names, so finding it anywhere in the
    // event would mean that a value was recorded.
    EXPECT_EQ(events[0].dump().find("chips"), std::string::npos) << "the trace names fields, never their values";
}

TEST_F(WebRequestTest, AnErrorStatusIsAnErrorWithTheStatusLineAndKeepsTheServersAnswer) {
    server.answer("/broken", 500, "it broke");
    // An empty form still makes a POST.
    WebRequest request = WebRequest::post(server.url("/broken"), WebForm{});
    sendAndWait(request);
    EXPECT_EQ(request.responseCode(), 500);
    // The error is the whole status line, while the body stays readable through text(). A caller
    // that looks at text() alone would take this for a normal answer.
    EXPECT_EQ(request.error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(request.text(), "it broke");
    EXPECT_EQ(world.trace("web_request").at(0)["status"], 500);
}

TEST_F(WebRequestTest, AServerThatIsNotListeningIsAnError) {
    std::string url;
    {
        // The server goes away at the end of this block and leaves an address where it no longer
        // listens. The URL is copied out before that.
        LoopbackServer gone;
        url = gone.url("/nobody");
    }
    WebRequest request = WebRequest::get(url);
    sendAndWait(request);
    // A response code of 0 means that no HTTP answer arrived; the time-out and offline tests
    // expect the same.
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_NE(request.error(), "");
    EXPECT_EQ(request.text(), "");
}

TEST_F(WebRequestTest, AStalledServerEndsInATimeOutWhileFramesKeepRunning) {
    server.stall("/slow");
    WebRequest request = WebRequest::get(server.url("/slow"));
    // Set before send(), and far below the helper's limit of 10 seconds, so the request has to end
    // through its own time-out.
    request.setTimeout(0.3f);
    const int64_t before = Time::frameCount();
    const auto started = std::chrono::steady_clock::now();
    sendAndWait(request);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
    // The bound sits a little under the 0.3 seconds asked for, leaving room for clocks that do not
    // agree exactly.
    EXPECT_GE(waited, 0.25) << "the request's own time-out, not the engine's ten seconds";
    // Compared as a difference from the count before sending. A send or step that blocked on the
    // server would leave it near zero.
    EXPECT_GT(Time::frameCount() - before, 10) << "frames ran while the server stalled";
}

TEST_F(WebRequestTest, OfflineARequestFailsAtTheNextFrameAndTheServerSeesNothing) {
    server.answer("/hello", 200, "hi");
    world.engine().application().forceOffline(true);
    WebRequest request = WebRequest::get(server.url("/hello"));
    request.send();
    EXPECT_FALSE(request.isDone()) << "not in the frame that sent it";
    // One step is enough, since no network is involved; more steps would hide a failure that
    // arrives late.
    world.step();
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.error(), WebRequests::kUnreachable);
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_EQ(world.trace("web_request").at(0)["error"], WebRequests::kUnreachable);

    // The server is asked for its count at the end, after a request that does reach it. A count of
    // 1 then shows both that counting works and that the offline request was not sent later.
    world.engine().application().forceOffline(false);
    WebRequest online = WebRequest::get(server.url("/hello"));
    sendAndWait(online);
    EXPECT_EQ(online.text(), "hi");
    EXPECT_EQ(server.requestCount(), 1u) << "only the request made online reached the server";
}

TEST_F(WebRequestTest, AnAnswerLargerThanTheCapEndsInAnErrorWithNoText) {
    // One byte more than 1 << 20 = 1048576, the smallest answer that has to be refused.
    const std::string huge((std::size_t{1} << 20) + 1, 'x');
    server.answer("/sized", 200, huge);
    server.answer("/chunked", 200, huge, /*streamed*/ true); // the cap must hold while it streams in
    for (const char* path : {"/sized", "/chunked"}) {
        WebRequest request = WebRequest::get(server.url(path));
        sendAndWait(request);
        EXPECT_EQ(request.error(), "the answer is larger than 1048576 bytes") << path;
        // The part received before the limit was hit must not be handed out as if it were the
        // answer.
        EXPECT_EQ(request.text(), "") << path;
    }
}

// Together with the test above this fixes the limit as inclusive: 1048576 bytes pass, 1048577 do
// not.
TEST_F(WebRequestTest, AnAnswerOfExactlyTheCapIsWhole) {
    const std::string full(std::size_t{1} << 20, 'y');
    server.answer("/full", 200, full);
    WebRequest request = WebRequest::get(server.url("/full"));
    sendAndWait(request);
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.text().size(), full.size());
}

class Fetcher : public Component {
public:
    // Shared, so that a test can keep a copy and read the count after the component has been
    // destroyed.
    std::shared_ptr<int> resumed = std::make_shared<int>(0);
    std::string answer;

    // The URL is taken by value because the coroutine must own it: callers pass a temporary, which
    // is gone once their statement ends.
    Routine fetch(std::string url) {
        WebRequest request = WebRequest::get(std::move(url));
        // What follows runs when the request is done and touches members of the component, so the
        // routine must not be resumed after the component is destroyed.
        co_await request.send();
        answer = request.text();
        ++*resumed;
    }
};

TEST_F(WebRequestTest, ARoutineResumesWithTheAnswerButNotOnceItsComponentIsGone) {
    server.stall("/slow");
    Scene& scene = world.emptyScene();
    Fetcher& kept = scene.createObject("Kept").addComponent<Fetcher>();
    SceneObject& goneObject = scene.createObject("Gone");
    Fetcher& gone = goneObject.addComponent<Fetcher>();
    // Copied before the object is destroyed; reading gone.resumed afterwards would access a dead
    // component.
    const std::shared_ptr<int> goneResumed = gone.resumed;
    kept.startRoutine(kept.fetch(server.url("/slow")));
    gone.startRoutine(gone.fetch(server.url("/slow")));
    // Both requests must have reached the server before the object goes, so that the destroyed
    // routine is really waiting for an answer.
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return server.requestCount() == 2; }));
    world.engine().destroyImmediate(goneObject);

    server.release();
    // Both requests appear in the trace once they end, including the one whose component is gone.
    // Waiting for both means that the answer nobody waits for has been processed as well.
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return world.trace("web_request").size() == 2; }));
    // Extra frames give a routine that was wrongly kept the chance to resume and be counted.
    world.step(2);
    EXPECT_EQ(*kept.resumed, 1);
    EXPECT_EQ(kept.answer, "late");
    EXPECT_EQ(*goneResumed, 0) << "the removed component's routine was ended, not resumed";
}

TEST_F(WebRequestTest, TheEngineEndsAtOnceWithARequestStalledInFlight) {
    server.stall("/slow");
    WebRequest request = WebRequest::get(server.url("/slow"));
    // Much longer than the 5 seconds allowed below, so a quick end cannot be the request's own
    // time-out.
    request.setTimeout(60.0f);
    request.send();
    // Without this wait the restart could come before the request is on its way, and nothing would
    // be stalled in flight.
    ASSERT_TRUE(stepUntilAnswered(world, [&] { return server.requestCount() == 1; }));
    const auto started = std::chrono::steady_clock::now();
    world.restart();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 5.0)
        << "the shutdown does not wait for the stalled server";
    EXPECT_FALSE(request.isDone()) << "an answer after the end goes nowhere";
}

// Builds its own world because the WebRequestTest fixture adds the very system that has to be
// absent here. The request still fails at a frame boundary instead of staying undone, so waiting
// code is not left hanging.
TEST(WebRequestWithoutSystemTest, ARequestInAnEngineWithoutWebRequestsFailsAtTheNextFrame) {
    TestWorld world;
    WebRequest request = WebRequest::get("http://127.0.0.1:9/");
    request.send();
    world.step();
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.error(), WebRequests::kNoSystem);
}

class ServiceAddressesTest : public ::testing::Test {
protected:
    std::string loadText(const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before load() reads it.
        std::ofstream(file) << text;
        return addresses.load(file);
    }
    TestWorld world; // its data directory holds the file
    // Initialised from world, so it has to be declared after it.
    std::filesystem::path file = world.dataDir() / "services.json";
    ServiceAddresses addresses;
};

TEST_F(ServiceAddressesTest, BrokenFilesSayWhatIsWrongAndKeepNoAddress) {
    struct Case {
        const char* text;
        const char* error;
    };
    // JSON that breaks off, valid JSON of the wrong kind, and an empty file. The last counts as
    // invalid JSON, unlike the absent file below, which has its own message.
    const Case cases[] = {{"{\"a\": ", "is not valid JSON"},
                          {"[\"http://x\"]", "must be an object of service names to addresses"},
                          {"", "is not valid JSON"}};
    for (const Case& c : cases) {
        EXPECT_EQ(loadText(c.text), c.error) << c.text;
        EXPECT_EQ(addresses.url("a"), "") << c.text;
    }
    EXPECT_EQ(addresses.load(world.dataDir() / "absent.json"), "is missing or cannot be read");
}

TEST_F(ServiceAddressesTest, AnEntryThatIsNotAWebAddressIsLeftOutAndTheOthersKept) {
    const std::string error =
        loadText(R"({"good": "https://example.test/x", "file": "file:///etc/passwd", "number": 3})");
    // A wrong scheme and a value that is not a string get the same wording, and the problems are
    // joined into one text. An error returned by load() therefore does not mean that no address
    // was kept.
    EXPECT_EQ(error, "'file' is not an http:// or https:// address; 'number' is not an http:// or https:// address");
    EXPECT_EQ(addresses.url("good"), "https://example.test/x");
    EXPECT_EQ(addresses.url("file"), "");
    EXPECT_EQ(addresses.url("number"), "");
}

} // namespace
