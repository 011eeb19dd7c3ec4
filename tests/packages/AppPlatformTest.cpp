// The app-platform stand-in: the status its dependency check finds (from its settings file) and
// the continuation that brings that status back to the main thread.
#include "engine/loop/Engine.h"
#include "engine/loop/MainThreadQueue.h"
#include "engine/testing/TestWorld.h"
#include "packages/appplatform/AppPlatform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <chrono>

using packages::appplatform::AppPlatform;
using packages::appplatform::DependencyStatus;

namespace {

// The tests give the platform a settings file or none, start an engine on a temporary content
// folder, and compare the status it reports, directly or through a callback. The fixture holds
// that folder and the world for one test. Where a test uses writeSettings, it comes before
// startPlatform, so the file is there when the platform is added. Time moves only through
// world->step(), which is also what delivers the answer of a check.
class AppPlatformTest : public ::testing::Test {
protected:
    AppPlatformTest() { std::filesystem::create_directories(content / "config"); }
    // This body runs before the members are destroyed, so the folder goes while a world still held
    // here is alive.
    ~AppPlatformTest() override { std::filesystem::remove_all(content); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller goes on. It cannot create folders, which is why the constructor makes config first.
    void writeSettings(const std::string& text) { std::ofstream(content / "config" / "appplatform.json") << text; }
    // The reference is good only while this world lives: a reset, or a second call, destroys the
    // engine behind it.
    AppPlatform& startPlatform() {
        world.emplace(engine::TestWorld::Options{content, 1.0f / 60.0f, 0.02f, 1, {}});
        return world->engine().add<AppPlatform>();
    }

    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process share the path, so each must clean up after itself.
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("hitch-appplatform-" + std::to_string(::getpid()));
    std::optional<engine::TestWorld> world;
};

struct SettingsCase {
    const char* text; // null: no settings file
    DependencyStatus status;
    // Must not be null, since the test builds a std::string from it.
    const char* logged; // part of the error line, or empty when nothing is logged
};

class AppPlatformSettingsTest : public AppPlatformTest, public ::testing::WithParamInterface<SettingsCase> {};

// A broken file and an absent one both give Available, so only the log tells them apart. A broken
// one must log a single line naming the file and a single line with the reason.
TEST_P(AppPlatformSettingsTest, TheSettingsFileGivesTheStatusAndABrokenOneCountsAsAvailable) {
    if (GetParam().text) writeSettings(GetParam().text);
    const AppPlatform& platform = startPlatform();
    EXPECT_EQ(platform.dependencyStatus(), GetParam().status);
    const std::string logged = GetParam().logged;
    if (logged.empty()) {
        EXPECT_TRUE(world->trace("log").empty());
    } else {
        EXPECT_EQ(world->logLinesContaining("appplatform.json"), 1u);
        EXPECT_EQ(world->logLinesContaining(logged), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppPlatformSettingsTest,
    ::testing::Values(SettingsCase{R"({"dependencyStatus": "UnavailableMissing"})", DependencyStatus::UnavailableMissing, ""},
                      SettingsCase{R"({"dependencyStatus": "Available"})", DependencyStatus::Available, ""},
                      SettingsCase{nullptr, DependencyStatus::Available, ""},
                      SettingsCase{"{}", DependencyStatus::Available, ""},
                      SettingsCase{R"({"dependencyStatus": "Missing"})", DependencyStatus::Available, "\"Missing\" is no status"},
                      SettingsCase{R"({"dependencyStatus": 3})", DependencyStatus::Available, "3 is no status"},
                      SettingsCase{"{\"dependencyStatus\": ", DependencyStatus::Available, "not a JSON object"}));

TEST_F(AppPlatformTest, TheCheckAnswersOnTheMainThreadAtAFrameBoundaryAndIsTraced) {
    writeSettings(R"({"dependencyStatus": "UnavailableUpdateRequired"})");
    AppPlatform& platform = startPlatform();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::optional<DependencyStatus> answered;
    std::thread::id answeredOn;
    // The callback writes to locals by reference, so the frame that runs it has to be stepped
    // inside this test.
    platform.checkAndFixDependencies([&](DependencyStatus status) {
        answered = status;
        answeredOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(answered) << "the check never answers inside the call";

    world->step();
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(answered) << "the answer comes at the start of the next frame";
    EXPECT_EQ(*answered, DependencyStatus::UnavailableUpdateRequired);
    EXPECT_EQ(answeredOn, mainThread);
    const auto checks = world->trace("app_platform_check");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0]["status"], "UnavailableUpdateRequired");
}

// A headless run repeats its trace exactly only if the answer's place among the frame's other
// main-thread work does not depend on how fast the worker ran.
TEST_F(AppPlatformTest, TheAnswerComesAfterWhatTheMainThreadPostedInTheFrameTheCheckBegan) {
    AppPlatform& platform = startPlatform();
    enum Answer { Check, PostedLater };
    std::vector<Answer> order;
    platform.checkAndFixDependencies([&](DependencyStatus) { order.push_back(Check); });
    // If the answer were queued the moment the worker finished, this pause would put it ahead of
    // the later post and the order below would be reversed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a quick worker is done by now
    world->engine().mainThread().post([&] { order.push_back(PostedLater); });
    world->step();
    EXPECT_EQ(order, (std::vector<Answer>{PostedLater, Check}));
}

// There is no settings file here, so without the setter the answer would be Available.
TEST_F(AppPlatformTest, AStatusSetAfterStartIsWhatTheNextCheckFinds) {
    AppPlatform& platform = startPlatform();
    platform.dependencyStatus(DependencyStatus::UnavailablePermission);
    std::optional<DependencyStatus> answered;
    platform.checkAndFixDependencies([&](DependencyStatus status) { answered = status; });
    world->step();
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, DependencyStatus::UnavailablePermission);
}

TEST_F(AppPlatformTest, AnEngineThatEndsBeforeTheAnswerArrivesDropsItSafely) {
    AppPlatform& platform = startPlatform();
    bool answered = false;
    platform.checkAndFixDependencies([&](DependencyStatus) { answered = true; });
    // Destroys the engine with the answer still outstanding. The platform reference dangles from
    // here on, while answered outlives the engine and can still be read.
    world.reset();
    EXPECT_FALSE(answered);
}

// Adding the platform does not start it; the first defaultApp() does. The second call must leave
// the trace at one event.
TEST_F(AppPlatformTest, TheDefaultAppBringsTheSdkUpOnce) {
    AppPlatform& platform = startPlatform();
    EXPECT_FALSE(platform.started());
    platform.defaultApp();
    platform.defaultApp();
    EXPECT_TRUE(platform.started());
    EXPECT_EQ(world->trace("app_platform_started").size(), 1u);
}

} // namespace
