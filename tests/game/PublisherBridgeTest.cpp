// The publisher's Android layer through the Java bridge: the preference wrapper's calls, the
// first-run flag, the initializer's handler registrations in time and the scene reports.
#include "GameWorld.h"

#include "engine/scene/SceneManager.h"
#include "game/bridges/AppPreferences.h"
#include "game/bridges/PrefListner.h"
#include "game/bridges/UseOfPrefListner.h"
#include "packages/android/AndroidBridge.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using game::AppPreferences;
using game::Quillmore::PrefListner;
using game::Quillmore::UseOfPrefListner;

namespace {

// Java class names as the trace records them. The activity is the first argument of each scene
// report, the initializer the class the handler and report calls are made on.
constexpr const char* kActivity = "org.hitch.engine.HitchActivity";
constexpr const char* kInitializer = "com.quillmore.QuillmoreInitializer";

// The fixture gives each run an AndroidBridge before any wrapper or listener can call Java, and
// the tests judge the game code by the android_call events the bridge leaves in the trace.
class PublisherBridgeTest : public game::testing::GameWorldTest {
protected:
    PublisherBridgeTest() { startBridge(); }

    void startBridge() { bridge = &world.engine().add<packages::android::AndroidBridge>(); }
    // A restarted world has no bridge yet, so it must be added again before the next Java call.
    // Tests should use this helper and not world.restart() directly, or `bridge` would still point
    // at the earlier run's bridge.
    void restart() {
        world.restart();
        startBridge();
    }

    // The calls made on one Java class's objects, in order.
    std::vector<nlohmann::json> callsOn(const std::string& javaClass, const std::string& method = {}) const {
        // An empty method stands for all methods of the class. Obtaining the store through
        // getInstance is traced as android_call too but does not pass this filter, so the tests
        // below count just the calls made on the object.
        std::vector<nlohmann::json> calls;
        for (const auto& e : world.trace("android_call"))
            if (e["call"] == "call" && e["class"] == javaClass && (method.empty() || e["method"] == method)) calls.push_back(e);
        return calls;
    }
    std::vector<std::string> reportedScenes() const {
        std::vector<std::string> scenes;
        for (const auto& e : callsOn(kInitializer, "CurrentLoadedScene")) {
            // The scene name is compared with itself, so this checks only the other three
            // arguments and their number. The name is left to the caller.
            EXPECT_EQ(e["values"], nlohmann::json({kActivity, e["values"][1], "-2", "-2"}));
            scenes.push_back(e["values"][1]);
        }
        return scenes;
    }
    // The scene is called Start so that a report made before any further load can be recognised by
    // that name.
    UseOfPrefListner& startListener(const std::string& object = "PrefListner") {
        return world.emptyScene("Start").createObject(object).addComponent<UseOfPrefListner>();
    }
    // Builds the scene in code, so no content file is needed. Single mode replaces the scenes
    // loaded before it, which is how the tests see whether the listener survives a load.
    void loadSingle(const std::string& name) {
        world.engine().scenes().addLiveScene(std::make_unique<engine::Scene>(name), engine::LoadSceneMode::Single);
    }

    packages::android::AndroidBridge* bridge = nullptr;
};

// One row of the operations table. The name becomes part of the generated test's name, so it must
// be unique and consist of letters and digits. `call` returns nothing: the table checks what is
// sent to Java, not what comes back.
struct WrapperCase {
    const char* name;
    std::function<void()> call;
    const char* method;
    nlohmann::json kinds;
    nlohmann::json values;
};

class AppPreferencesTableTest : public PublisherBridgeTest, public ::testing::WithParamInterface<WrapperCase> {};

TEST_P(AppPreferencesTableTest, EachOperationCallsItsJavaMethodWithItsArguments) {
    // The count of exactly one below also shows that an operation makes no additional call, such
    // as an apply after a put.
    GetParam().call();
    const auto calls = callsOn("com.quillmore.pref.AppPreferences");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["method"], GetParam().method);
    EXPECT_EQ(calls[0]["kinds"], GetParam().kinds);
    EXPECT_EQ(calls[0]["values"], GetParam().values);
    EXPECT_EQ(world.logLinesContaining("Java bridge"), 0u) << "the store answers every one of them";
}

// The rows without a default show what is sent in its place: an empty string, 0 or 0.0. The float
// rows use 0.5 and 1.5, which binary floating point holds exactly, so comparing them as JSON
// numbers is exact. Operations without arguments need an explicit empty array, since empty braces
// would make a JSON null.
INSTANTIATE_TEST_SUITE_P(
    Operations, AppPreferencesTableTest,
    ::testing::Values(
        WrapperCase{"GetString", [] { AppPreferences::GetString("k"); }, "getString", {"string", "string"}, {"k", ""}},
        WrapperCase{"GetStringWithDefault", [] { AppPreferences::GetString("k", "d"); }, "getString", {"string", "string"}, {"k", "d"}},
        WrapperCase{"GetInt", [] { AppPreferences::GetInt("k"); }, "getInt", {"string", "int"}, {"k", 0}},
        WrapperCase{"GetIntWithDefault", [] { AppPreferences::GetInt("k", 5); }, "getInt", {"string", "int"}, {"k", 5}},
        WrapperCase{"GetFloat", [] { AppPreferences::GetFloat("k"); }, "getFloat", {"string", "float"}, {"k", 0.0}},
        WrapperCase{"GetFloatWithDefault", [] { AppPreferences::GetFloat("k", 0.5f); }, "getFloat", {"string", "float"}, {"k", 0.5}},
        WrapperCase{"HasKey", [] { AppPreferences::HasKey("k"); }, "contains", {"string"}, {"k"}},
        WrapperCase{"DeleteKey", [] { AppPreferences::DeleteKey("k"); }, "remove", {"string"}, {"k"}},
        WrapperCase{"DeleteAll", [] { AppPreferences::DeleteAll(); }, "clear", nlohmann::json::array(), nlohmann::json::array()},
        WrapperCase{"SetString", [] { AppPreferences::SetString("k", "v"); }, "putString", {"string", "string"}, {"k", "v"}},
        WrapperCase{"SetInt", [] { AppPreferences::SetInt("k", -3); }, "putInt", {"string", "int"}, {"k", -3}},
        WrapperCase{"SetFloat", [] { AppPreferences::SetFloat("k", 1.5f); }, "putFloat", {"string", "float"}, {"k", 1.5}},
        WrapperCase{"Save", [] { AppPreferences::Save(); }, "apply", nlohmann::json::array(), nlohmann::json::array()}),
    [](const ::testing::TestParamInfo<WrapperCase>& param) { return std::string(param.param.name); });

TEST_F(PublisherBridgeTest, TheWrapperReadsBackWhatItStoredAndObtainsTheStoreOncePerRun) {
    AppPreferences::SetString("name", "Ada");
    AppPreferences::SetInt("runs", 2);
    AppPreferences::SetFloat("volume", 0.75f);
    EXPECT_EQ(AppPreferences::GetString("name"), "Ada");
    EXPECT_EQ(AppPreferences::GetInt("runs"), 2);
    EXPECT_FLOAT_EQ(AppPreferences::GetFloat("volume"), 0.75f);
    EXPECT_TRUE(AppPreferences::HasKey("runs"));
    AppPreferences::DeleteKey("runs");
    EXPECT_FALSE(AppPreferences::HasKey("runs"));
    // The default of 9 comes back rather than the 2 stored earlier, so the key is really gone.
    EXPECT_EQ(AppPreferences::GetInt("runs", 9), 9);
    std::size_t obtained = 0;
    // Adds one for each getInstance event. It is counted before the restart, because the trace
    // begins anew with each run.
    for (const auto& e : world.trace("android_call")) obtained += e["method"] == "getInstance";
    EXPECT_EQ(obtained, 1u) << "the store object is obtained once";

    restart();
    // The stored values outlive the run, unlike the store object, which belongs to one run and has
    // to be obtained from the new bridge.
    EXPECT_EQ(AppPreferences::GetString("name"), "Ada") << "a new run obtains the store again and finds the value";
    AppPreferences::DeleteAll();
    EXPECT_FALSE(AppPreferences::HasKey("name"));
}

TEST_F(PublisherBridgeTest, TheFirstRunFlagIsWrittenOnTheFirstRunOnly) {
    PrefListner::SetHandler();
    const auto firstRun = callsOn("com.quillmore.pref.AppPreferences");
    // Three calls in a fixed order: read the flag with a default of 0, write 1, then apply. The
    // key is compared letter for letter, since another spelling would find no flag on devices that
    // already hold one.
    ASSERT_EQ(firstRun.size(), 3u);
    EXPECT_EQ(firstRun[0]["method"], "getInt");
    EXPECT_EQ(firstRun[0]["values"], nlohmann::json({"isSavedStatistis", 0}));
    EXPECT_EQ(firstRun[1]["method"], "putInt");
    EXPECT_EQ(firstRun[1]["values"], nlohmann::json({"isSavedStatistis", 1}));
    EXPECT_EQ(firstRun[2]["method"], "apply");
    PrefListner::SetHandler();
    EXPECT_EQ(callsOn("com.quillmore.pref.AppPreferences").size(), 3u) << "obtained once in a run";

    restart();
    PrefListner::SetHandler();
    const auto secondRun = callsOn("com.quillmore.pref.AppPreferences");
    ASSERT_EQ(secondRun.size(), 1u) << "the second run reads the flag and leaves it";
    EXPECT_EQ(secondRun[0]["method"], "getInt");
    // The stored flag governs the write only; the handler is registered with the initializer in
    // the second run as well.
    EXPECT_EQ(callsOn(kInitializer, "SetHandler").size(), 1u);
}

TEST_F(PublisherBridgeTest, TheListenerRegistersTheHandlerAtZeroOneTwoAndThreeSecondsWithTheWaitTimeBeforeTheSecond) {
    // Lets some time pass first, so that the sequence has to count from the listener's start and
    // not from the start of the run.
    world.step(10);
    startListener();
    // Four seconds cover the last registration at three, with a second to spare in which a fifth
    // would show.
    world.stepSeconds(4.0f);

    std::vector<std::string> order;
    std::vector<float> handlerTimes;
    for (const auto& e : callsOn(kInitializer)) {
        // Scene reports go to the same Java class but belong to the loads, so they are left out of
        // the order.
        if (e["method"] == "CurrentLoadedScene") continue;
        order.push_back(e["method"]);
        if (e["method"] == "SetHandler") handlerTimes.push_back(e["time"].get<float>());
        if (e["method"] == "updateWaitTime") {
            EXPECT_EQ(e["kinds"], nlohmann::json({"long"}));
            EXPECT_EQ(e["values"], nlohmann::json({2300}));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"SetHandler", "updateWaitTime", "SetHandler", "SetHandler", "SetHandler"}));
    ASSERT_EQ(handlerTimes.size(), 4u);
    // Measured from the first registration, so the i-th follows it by i seconds. The tolerance
    // allows for a wait that ends on the first frame after its time.
    for (std::size_t i = 1; i < handlerTimes.size(); ++i)
        EXPECT_NEAR(handlerTimes[i] - handlerTimes[0], static_cast<float>(i), 0.02f) << "SetHandler " << i << " after the first";
}

TEST_F(PublisherBridgeTest, EveryLoadAfterStartUpReportsTheSceneActiveWhenTheHandlerRuns) {
    startListener();
    loadSingle("MainMenu");
    world.step();
    world.sceneFromJson(R"({"objects": []})", "Overlay"); // additive: the menu stays active
    world.step();
    loadSingle("GamePlay");
    world.step();
    // Start comes first, then one report for each of the three loads. The additive Overlay is
    // reported as a second MainMenu, because a report carries the active scene and not the one
    // just loaded.
    EXPECT_EQ(reportedScenes(), (std::vector<std::string>{"Start", "MainMenu", "MainMenu", "GamePlay"}));
    EXPECT_NE(world.engine().findObject("PrefListner"), nullptr) << "the listener outlives the loads";
}

TEST_F(PublisherBridgeTest, ASecondListenerStartsItsOwnSequenceAndDoublesTheLaterReports) {
    startListener("First");
    world.stepSeconds(0.5f);
    startListener("Second");
    // The second listener begins half a second after the first, so four more seconds complete both
    // sequences: two times four registrations and two times one wait time.
    world.stepSeconds(4.0f);
    EXPECT_EQ(callsOn(kInitializer, "SetHandler").size(), 8u);
    EXPECT_EQ(callsOn(kInitializer, "updateWaitTime").size(), 2u);
    const std::size_t before = reportedScenes().size();
    loadSingle("MainMenu");
    world.step();
    EXPECT_EQ(reportedScenes().size(), before + 2) << "each listener's handler reports the load";
    EXPECT_EQ(world.logLinesContaining("getInstance"), 0u);
}

TEST_F(PublisherBridgeTest, WithoutAnInitializerTheReportsAreSkippedButTheHandlerStaysAttached) {
    // Removed before the listener starts, so its very first attempt to get the initializer fails.
    bridge->removeClass(kInitializer);
    startListener();
    EXPECT_TRUE(world.engine().scenes().sceneLoaded.hasListeners());
    loadSingle("MainMenu");
    world.stepSeconds(4.0f);
    EXPECT_TRUE(callsOn(kInitializer).empty()) << "no call reaches a missing initializer";
    // The whole sequence of timed registrations has run by now, yet there is one line: the later
    // steps do not try the missing class again.
    EXPECT_EQ(world.logLinesContaining("no Java class com.quillmore.QuillmoreInitializer"), 1u) << "only getInstance fails";
    EXPECT_EQ(callsOn("com.quillmore.pref.AppPreferences", "putInt").size(), 1u) << "the first-run flag is still written";
}

TEST_F(PublisherBridgeTest, TheSplashStartsTheBridgeAndItsListenerReportsTheMenu) {
    world.loadScene("Splash");
    ASSERT_TRUE(world.stepUntil([&] { return world.engine().scenes().sceneByName("MainMenu") != nullptr; }, 5.0f));
    world.step();
    const std::vector<std::string> scenes = reportedScenes();
    // Only the two ends are checked; how many reports lie between them is left open.
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front(), "Splash");
    EXPECT_EQ(scenes.back(), "MainMenu");
    EXPECT_NE(world.engine().findObject("PrefListner"), nullptr);
}

} // namespace
