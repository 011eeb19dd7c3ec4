// The Android bridge stand-in: calls shaped like an engine's Java bridge reach desktop classes,
// every call lands in the trace, calls it cannot make give defaults and one log line, and the
// publisher's preference store keeps its values in the data directory.
#include "engine/testing/TestWorld.h"
#include "packages/android/AndroidBridge.h"
#include "packages/android/AndroidJavaClass.h"
#include "packages/android/BridgeScoped.h"
#include "packages/android/DesktopPreferences.h"
#include "packages/android/JavaPlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using packages::android::AndroidBridge;
using packages::android::AndroidJavaClass;
using packages::android::AndroidJavaObject;
using packages::android::JavaPlayer;

namespace {

constexpr const char* kPreferences = "com.quillmore.pref.AppPreferences";

class AndroidBridgeTest : public ::testing::Test {
protected:
    AndroidBridgeTest() { startBridge(); }

    // The pointer refers to a bridge owned by the current engine. A restart brings a new engine,
    // so it has to be fetched again each time.
    void startBridge() { bridge = &world.engine().add<AndroidBridge>(); }
    // A second run on the same data directory, with the bridge the app would add.
    void restart() {
        world.restart();
        startBridge();
    }

    // Asks for the store anew on every call. Tests do so after a restart because an object fetched
    // earlier belongs to the previous run.
    static AndroidJavaObject preferences() {
        return AndroidJavaClass(kPreferences).CallStatic<AndroidJavaObject>("getInstance", JavaPlayer::currentActivity());
    }
    std::filesystem::path preferencesFile() const { return world.dataDir() / packages::android::DesktopPreferences::kFileName; }
    // Counts lines rather than testing for one, because most fault tests here must show that a
    // repeated fault is logged once.
    std::size_t errorLines(const std::string& text) const { return world.logLinesContaining(text); }

    engine::TestWorld world;
    AndroidBridge* bridge = nullptr;
};

TEST_F(AndroidBridgeTest, TheIntentAnswersAndroidsShareNamesAndEveryCallIsTracedWithItsKindsAndValues) {
    const AndroidJavaClass intentClass("android.content.Intent");
    EXPECT_EQ(intentClass.GetStatic<std::string>("ACTION_SEND"), "android.intent.action.SEND");
    EXPECT_EQ(intentClass.GetStatic<std::string>("EXTRA_SUBJECT"), "android.intent.extra.SUBJECT");
    EXPECT_EQ(intentClass.GetStatic<std::string>("EXTRA_TITLE"), "android.intent.extra.TITLE");
    EXPECT_EQ(intentClass.GetStatic<std::string>("EXTRA_TEXT"), "android.intent.extra.TEXT");

    const AndroidJavaObject intent("android.content.Intent");
    ASSERT_TRUE(intent);
    const AndroidJavaObject same = intent.Call<AndroidJavaObject>("putExtra", "k", "v");
    EXPECT_EQ(same.instance(), intent.instance()) << "a setter answers the intent itself";
    AndroidJavaObject prefs = preferences();
    // The explicit int32_t fixes the argument's kind. The trace below records it as "int", and the
    // bridge picks methods by such kinds.
    prefs.Call("putInt", "n", int32_t{7});
    prefs.Call("putFloat", "f", 0.5f);
    EXPECT_TRUE(prefs.Call<bool>("contains", "n"));

    const auto calls = world.trace("android_call");
    // Four static fields, the new intent, putExtra, the current activity, getInstance, and the
    // three preference calls make 11. Creating an AndroidJavaClass handle adds no entry of its
    // own.
    ASSERT_EQ(calls.size(), 11u);
    EXPECT_EQ(calls[0]["call"], "getStatic");
    EXPECT_EQ(calls[0]["method"], "ACTION_SEND");
    EXPECT_EQ(calls[4]["call"], "new");
    EXPECT_EQ(calls[4]["method"], "<init>");
    EXPECT_EQ(calls[5]["kinds"], nlohmann::json({"string", "string"}));
    EXPECT_EQ(calls[5]["values"], nlohmann::json({"k", "v"}));
    EXPECT_EQ(calls[7]["call"], "callStatic");
    EXPECT_EQ(calls[7]["values"], nlohmann::json({"org.hitch.engine.HitchActivity"})) << "an object is written as its class";
    EXPECT_EQ(calls[8]["kinds"], nlohmann::json({"string", "int"}));
    EXPECT_EQ(calls[9]["kinds"], nlohmann::json({"string", "float"}));
    EXPECT_EQ(calls[10]["class"], kPreferences);
    EXPECT_EQ(calls[10]["method"], "contains");
}

// One faulty call together with the log text it must leave behind.
struct FaultCase {
    const char* name;
    // Makes the faulty call; true when it gave the default answer.
    std::function<bool()> call;
    const char* logged;
};

class AndroidBridgeFaultTest : public AndroidBridgeTest, public ::testing::WithParamInterface<FaultCase> {};

// The call is made twice, since a default answer must come back both times while the log line
// appears once.
TEST_P(AndroidBridgeFaultTest, ACallTheBridgeCannotMakeGivesTheDefaultAndIsLoggedOnce) {
    EXPECT_TRUE(GetParam().call());
    EXPECT_TRUE(GetParam().call());
    EXPECT_EQ(errorLines(GetParam().logged), 1u) << "logged once per class and method";
    EXPECT_FALSE(world.trace("android_call").empty()) << "failed calls are traced as well";
}

// Each call turns its default into true: an empty string, a zero, a false or a null object. The
// log texts name the class and the method, and the kinds where these clash, so a wrong call can be
// found from the log alone.
INSTANTIATE_TEST_SUITE_P(
    Calls, AndroidBridgeFaultTest,
    ::testing::Values(
        FaultCase{"UnknownClass",
                  [] { return !AndroidJavaClass("com.nobody.Missing").CallStatic<AndroidJavaObject>("getInstance", int32_t{1}); },
                  "no Java class com.nobody.Missing (asked for getInstance)"},
        FaultCase{"UnknownConstructorClass", [] { return AndroidJavaObject("com.nobody.Missing").isNull(); },
                  "no Java class com.nobody.Missing (asked for <init>)"},
        FaultCase{"UnknownMethod", [] { return AndroidJavaObject("android.content.Intent").Call<std::string>("getAction").empty(); },
                  "android.content.Intent has no method getAction"},
        FaultCase{"UnknownStaticField",
                  [] { return AndroidJavaClass("android.content.Intent").GetStatic<std::string>("EXTRA_HTML").empty(); },
                  "android.content.Intent has no static field EXTRA_HTML"},
        FaultCase{"StaticFieldOfAnotherKind",
                  [] { return AndroidJavaClass("android.content.Intent").GetStatic<int32_t>("ACTION_SEND") == 0; },
                  "android.content.Intent.ACTION_SEND holds a string, asked for as int"},
        FaultCase{
            "WrongArgumentKinds",
            [] { return AndroidJavaObject("android.content.Intent").Call<AndroidJavaObject>("putExtra", "count", int32_t{3}).isNull(); },
            "android.content.Intent.putExtra takes (string, string), not (string, int)"},
        FaultCase{"ResultOfAnotherKind",
                  [] { return AndroidJavaObject("android.content.Intent").Call<int32_t>("setType", "text/plain") == 0; },
                  "android.content.Intent.setType returns object, not int"},
        FaultCase{"NullObject", [] { return !AndroidJavaObject().Call<bool>("contains", "key"); },
                  "contains() called on a null Java object"},
        FaultCase{"BodyRefusesTheArgument",
                  [] {
                      // startActivity returns nothing, so there is no default to look at and the
                      // log line alone proves the case. The activity is passed where an intent
                      // belongs: its kind, object, is accepted, and the method's body then refuses
                      // it.
                      JavaPlayer::currentActivity().Call("startActivity", JavaPlayer::currentActivity());
                      return true;
                  },
                  "startActivity failed: an object of class org.hitch.engine.HitchActivity cannot do that"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST_F(AndroidBridgeTest, FaultsAreLoggedOncePerClassAndMethodNotOncePerClass) {
    const AndroidJavaObject activity = JavaPlayer::currentActivity();
    activity.Call("finish");
    activity.Call("finish");
    // Same class but another method, so it gets a line of its own. Silencing the whole class after
    // its first fault would hide this one.
    activity.Call("recreate");
    EXPECT_EQ(errorLines("has no method finish"), 1u);
    EXPECT_EQ(errorLines("has no method recreate"), 1u);
}

TEST_F(AndroidBridgeTest, ThePreferenceStoreKeepsTypedValuesAcrossRunsInTheSameDataDirectory) {
    AndroidJavaObject prefs = preferences();
    prefs.Call("putString", "name", "Ada");
    prefs.Call("putInt", "runs", int32_t{3});
    prefs.Call("putFloat", "volume", 0.25f);
    // Stored and then removed, to check after the restart that the removal was kept as well as the
    // values.
    prefs.Call("putInt", "gone", int32_t{1});
    prefs.Call("remove", "gone");
    // Called as Android code would do it. Other tests here restart without apply and still find
    // their values, so storing does not hang on it.
    prefs.Call("apply");

    restart();
    prefs = preferences();
    EXPECT_EQ(prefs.Call<std::string>("getString", "name", ""), "Ada");
    EXPECT_EQ(prefs.Call<int32_t>("getInt", "runs", int32_t{0}), 3);
    EXPECT_FLOAT_EQ(prefs.Call<float>("getFloat", "volume", 0.0f), 0.25f);
    EXPECT_FALSE(prefs.Call<bool>("contains", "gone"));
    // "name" holds a string. The fallback of -1 differs from a plain zero, so the check shows that
    // the caller's own default came back.
    EXPECT_EQ(prefs.Call<int32_t>("getInt", "name", int32_t{-1}), -1) << "a value of another type reads as the default";
    EXPECT_EQ(prefs.Call<std::string>("getString", "missing", "fallback"), "fallback");

    prefs.Call("clear");
    restart();
    EXPECT_FALSE(preferences().Call<bool>("contains", "name")) << "clear is stored too";
}

TEST_F(AndroidBridgeTest, AFloatThatJsonCannotHoldIsRefusedAndTheStoredOneKept) {
    AndroidJavaObject prefs = preferences();
    prefs.Call("putFloat", "volume", 0.5f);
    // JSON has no way to write NaN, so storing it would spoil the file. The 0.5 set before must
    // still be there after the restart.
    prefs.Call("putFloat", "volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(errorLines("under 'volume' is not a finite number"), 1u);
    restart();
    EXPECT_FLOAT_EQ(preferences().Call<float>("getFloat", "volume", 0.0f), 0.5f);
}

// A damaged file, part of the log line it must cause, and whether its readable part is kept.
struct BrokenFileCase {
    const char* name;
    const char* text;
    const char* reason;
    bool keepsGood; // the readable entry "good" survives
};

class AndroidBridgeBrokenFileTest : public AndroidBridgeTest, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(AndroidBridgeBrokenFileTest, ABrokenPreferenceFileIsMovedAsideWithItsBytesAndTheStoreGoesOn) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the store looks. The bridge has been running since the constructor, so the file is read no
    // earlier than the preferences() call below.
    std::ofstream(preferencesFile()) << GetParam().text;
    AndroidJavaObject prefs = preferences();
    EXPECT_EQ(errorLines(GetParam().reason), 1u);
    EXPECT_EQ(prefs.Call<bool>("contains", "good"), GetParam().keepsGood);

    // The directory is searched by prefix because the test does not fix how the name ends after
    // "corrupt-".
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(world.dataDir()))
        if (entry.path().filename().string().starts_with("quillmore_preferences.json.corrupt-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside.front());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().text) << "nothing of the old file is lost";

    // Writing a value and reading it back after a restart shows that the store made a valid file
    // in place of the one it moved aside.
    prefs.Call("putInt", "after", int32_t{2});
    restart();
    EXPECT_EQ(preferences().Call<int32_t>("getInt", "after", int32_t{0}), 2) << "the new file is a sound store";
    EXPECT_EQ(preferences().Call<bool>("contains", "good"), GetParam().keepsGood);
}

// Text that does not parse to an object loses everything, even the "good" entry in the first row.
// In an object just the bad entry is dropped: 4294967296 is 2 to the 32nd, beyond the 2147483647
// an int32_t can hold, so "big" goes and "good" stays.
INSTANTIATE_TEST_SUITE_P(Files, AndroidBridgeBrokenFileTest,
                         ::testing::Values(BrokenFileCase{"NotJson", "{\"good\": {\"int\": 1", "not a JSON object", false},
                                           BrokenFileCase{"NotAnObject", "[1, 2]", "not a JSON object", false},
                                           BrokenFileCase{"OneBadEntry", R"({"good": {"int": 1}, "bad": {"int": "one"}})",
                                                          "the entry 'bad' is no int, float or string value", true},
                                           BrokenFileCase{"IntOutOfRange", R"({"good": {"string": "x"}, "big": {"int": 4294967296}})",
                                                          "the entry 'big' is no int, float or string value", true}),
                         [](const ::testing::TestParamInfo<BrokenFileCase>& param) { return std::string(param.param.name); });

TEST_F(AndroidBridgeTest, EachEngineHasItsOwnRegistryAndBridgeScopedValuesFollowTheRun) {
    packages::android::BridgeScoped<int> scoped;
    int made = 0;
    // Returns how often it has been called, so the value from get() tells whether it was made
    // afresh or kept.
    const auto make = [&] { return ++made; };
    EXPECT_EQ(scoped.get(make), 1);
    EXPECT_EQ(scoped.get(make), 1) << "made once in a run";

    // Changes this engine's registry alone. The restart below brings a new engine with its own
    // registry, where the class is back.
    bridge->removeClass("android.content.Intent");
    EXPECT_TRUE(AndroidJavaObject("android.content.Intent").isNull());
    restart();
    EXPECT_FALSE(AndroidJavaObject("android.content.Intent").isNull()) << "a new engine starts with every class";
    EXPECT_EQ(scoped.get(make), 2) << "a new run makes it again";

    // Restarts the world directly and not through the fixture, so no bridge is added. With no
    // bridge to tie a value to, every get() makes a new one: 3, then 4.
    world.restart(); // an engine without a bridge keeps nothing
    EXPECT_EQ(scoped.get(make), 3);
    EXPECT_EQ(scoped.get(make), 4);
}

TEST(AndroidBridgeWithoutBridgeTest, AnEngineWithoutTheBridgeSkipsCallsWithAWarning) {
    engine::TestWorld world;
    EXPECT_TRUE(JavaPlayer::currentActivity().isNull());
    // Creating the object without a bridge gives a null one, and calling it answers with the empty
    // default instead of stopping the game.
    EXPECT_EQ(AndroidJavaObject("android.content.Intent").Call<std::string>("getAction"), "");
    EXPECT_EQ(world.logLinesContaining("this engine has no Java bridge; org.hitch.engine.HitchPlayer.currentActivity is skipped"), 1u);
    // Skipped calls leave no trace entry, unlike calls that fail on a running bridge, which are
    // traced.
    EXPECT_TRUE(world.trace("android_call").empty());
}

TEST_F(AndroidBridgeTest, ShareIntentsGoToTheClipboardWhenAWindowIsOpenAndAreOnlyLoggedHeadless) {
    // Builds the intent step by step, the way a game shares text, and hands it to the activity.
    // The text travels under the key that EXTRA_TEXT stands for.
    const auto share = [](const std::string& action, const std::string& text) {
        const AndroidJavaObject sent("android.content.Intent");
        sent.Call("setAction", action);
        sent.Call("setType", "text/plain");
        sent.Call("putExtra", "android.intent.extra.TEXT", text);
        JavaPlayer::currentActivity().Call("startActivity", sent);
    };
    share("android.intent.action.SEND", "headless text");
    EXPECT_EQ(world.logLinesContaining("share (no clipboard without a window): headless text"), 1u);

    // An empty string means the window opened. From here on there is a clipboard, so the same kind
    // of share ends up on it.
    ASSERT_EQ(world.openOffscreenWindow({320, 180}), "");
    share("android.intent.action.SEND", "https://example.org/page");
    // SDL hands over a copy that the caller owns, so it has to be given back with SDL_free.
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "https://example.org/page");
    SDL_free(clipboard);
    EXPECT_EQ(world.logLinesContaining("share (on the clipboard): https://example.org/page"), 1u);

    // The intent is built exactly as before except for its action, so the action alone decides
    // whether it counts as a share.
    share("android.intent.action.VIEW", "not shared");
    EXPECT_EQ(world.logLinesContaining("nothing on the desktop handles the intent 'android.intent.action.VIEW'"), 1u);
}

} // namespace
