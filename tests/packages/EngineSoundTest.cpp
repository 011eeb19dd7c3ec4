// The engine note: pitch and volume from rpm and load, the hook that lets the game hold
// the note still, silence while inactive, the trace of starting and stopping, bad values.
#include "engine/testing/TestWorld.h"
#include "packages/Packages.h"
#include "packages/enginesound/EngineSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using packages::enginesound::EngineSound;

namespace {

// The tests set an rpm on an EngineSound, step the world and read back pitch, volume, load and
// whether it sounds. Volume rises with the revs and also with load, which climbing rpm builds up
// and steady frames let fade, so tests of steady values settle first. The engine object starts
// inactive, which leaves each test to choose the moment it is switched on. Starts and stops are
// also followed through the engine_sound events in the trace.
constexpr const char* kScene = R"({"objects": [
    {"name": "Car", "children": [{"name": "Engine", "active": false, "components": [{"type": "EngineSound"}]}]}
]})";

// Steady state: long enough for the load to have eased back to nothing.
constexpr int kSettleFrames = 120;

// The raw pointers lead into world, which is built before the constructor body looks them up and
// outlives their use.
class EngineSoundTest : public ::testing::Test {
protected:
    EngineSoundTest() {
        scene = &world.sceneFromJson(kScene);
        engineObject = scene->find("Car/Engine");
        sound = engineObject->getComponent<EngineSound>();
    }
    // The hook is static and so shared by every EngineSound. Left set, it would carry into the
    // next test a lambda that refers to a local already gone.
    ~EngineSoundTest() override { EngineSound::shouldSkipUpdate = nullptr; }

    // The rpm is set before the object is switched on, because activation itself already decides
    // whether the engine sounds.
    void start(float rpm) {
        sound->engineCurrentRPM = rpm;
        engineObject->setActive(true);
        world.step(kSettleFrames);
    }

    std::vector<nlohmann::json> soundEvents() const { return world.trace("engine_sound"); }

    // Static because it supplies the initialiser of world, before the fixture is complete.
    // Registering the package types is what lets the scene name EngineSound.
    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.registerTypes = packages::registerPackageTypes;
        return o;
    }

    engine::TestWorld world{options()};
    engine::Scene* scene = nullptr;
    engine::SceneObject* engineObject = nullptr;
    EngineSound* sound = nullptr;
};

TEST_F(EngineSoundTest, PitchFollowsRpmWithinItsRangeAndVolumeFollowsRevs) {
    struct Case {
        float rpm;
        float pitch;
        float volume;
    };
    // Defaults: idle 900, max 7000 rpm; pitch 0.8..2.4; volume 0.35..1.
    const std::vector<Case> cases = {
        {900, 0.8f, 0.35f},      {3950, 1.6f, 0.5125f}, {7000, 2.4f, 0.675f}, {9000, 2.4f, 0.675f},
        {450, 0.8f, 0.175f},     {0, 0.8f, 0.0f},       {-300, 0.8f, 0.0f},   {2425, 1.2f, 0.43125f},
    };
    start(cases.front().rpm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        sound->engineCurrentRPM = c.rpm;
        // Each change of rpm upwards may build load, which would raise the volume above the steady
        // figure.
        world.step(kSettleFrames);
        EXPECT_NEAR(sound->pitch, c.pitch, 1e-5f);
        EXPECT_NEAR(sound->volume, c.volume, 1e-4f);
        EXPECT_EQ(sound->sounding, c.volume > 0.0f);
    }
}

TEST_F(EngineSoundTest, ClimbingRpmIsLoudAndTheLoadEasesAwayOnceSteady) {
    start(2000);
    // The revs supply at most half of the 0.65 volume range and load the other half. At 5000 rpm
    // the steady part comes to about 0.568, and full load would add 0.325.
    const float steadyAt5000 = 0.35f + 0.65f * 0.5f * (5000.0f - 900.0f) / 6100.0f;
    // 50 rpm a frame is 3000 rpm a second: full load.
    for (float rpm = 2050; rpm <= 5000; rpm += 50) {
        sound->engineCurrentRPM = rpm;
        world.step();
    }
    EXPECT_GT(sound->load, 0.95f);
    // Uses the load of the same frame, so the check holds however close to 1 the load has come.
    EXPECT_NEAR(sound->volume, steadyAt5000 + 0.65f * 0.5f * sound->load, 1e-4f);

    world.step(kSettleFrames);
    EXPECT_LT(sound->load, 1e-3f);
    EXPECT_NEAR(sound->volume, steadyAt5000, 1e-3f);

    // Falling revs are no load at all: it only eases further away.
    const float settledLoad = sound->load;
    for (float rpm = 4950; rpm >= 3000; rpm -= 50) {
        sound->engineCurrentRPM = rpm;
        world.step();
        EXPECT_LE(sound->load, settledLoad);
    }
}

TEST_F(EngineSoundTest, TheSkipHookHoldsTheNoteStillUntilItLetsGo) {
    start(2000);
    const float pitch = sound->pitch;
    const float volume = sound->volume;
    bool sessionPaused = true;
    // Reads the local by reference, so changing sessionPaused below is enough to let the note go.
    EngineSound::shouldSkipUpdate = [&] { return sessionPaused; };

    sound->engineCurrentRPM = 6000;
    world.step(30);
    EXPECT_FLOAT_EQ(sound->pitch, pitch);
    EXPECT_FLOAT_EQ(sound->volume, volume);

    sessionPaused = false;
    world.step();
    // Pitch catches up in a single frame, to about 2.14. Load must not: a rise of 4000 rpm
    // measured over one frame would count as a steep climb.
    EXPECT_NEAR(sound->pitch, 0.8f + 1.6f * (6000.0f - 900.0f) / 6100.0f, 1e-5f);
    EXPECT_FLOAT_EQ(sound->load, 0.0f) << "the jump made while skipping is no climb";
}

TEST_F(EngineSoundTest, AnInactiveEngineIsSilentAndTheTraceShowsStartsAndStops) {
    sound->engineCurrentRPM = 3000;
    world.step(10);
    EXPECT_FALSE(sound->sounding);
    EXPECT_FLOAT_EQ(sound->pitch, 0.0f) << "nothing is worked out for an inactive object";
    EXPECT_TRUE(soundEvents().empty());

    engineObject->setActive(true);
    EXPECT_TRUE(sound->sounding) << "sounds as soon as it is switched on";
    world.step();
    engineObject->setActive(false);
    EXPECT_FALSE(sound->sounding);
    // Set while the object is off, so that switching it on finds an engine at 0 rpm. That
    // activation adds no event.
    sound->engineCurrentRPM = 0;
    engineObject->setActive(true);
    EXPECT_FALSE(sound->sounding) << "an engine at 0 rpm makes no sound";
    sound->engineCurrentRPM = 1000;
    world.step();
    sound->enabled(false);
    EXPECT_FALSE(sound->sounding);

    const auto events = soundEvents();
    ASSERT_EQ(events.size(), 4u);
    // In order: switched on at 3000 rpm, switched off, rpm raised to 1000 after the silent
    // activation, component disabled.
    const std::vector<bool> sounding = {true, false, true, false};
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i]["object"], "Car/Engine");
        EXPECT_EQ(events[i]["sounding"], sounding[i]);
    }
    EXPECT_FLOAT_EQ(events[0]["rpm"].get<float>(), 3000.0f);
    // The event already carries the pitch for its rpm, about 1.35, so pitch is worked out before
    // the start is traced.
    EXPECT_NEAR(events[0]["pitch"].get<float>(), 0.8f + 1.6f * 2100.0f / 6100.0f, 1e-5f);
}

TEST_F(EngineSoundTest, AnRpmThatIsNotANumberIsRefusedOnce) {
    start(3000);
    const float pitch = sound->pitch;
    // Taken before the bad values, so that only lines they cause are counted.
    const std::size_t logLines = world.trace("log").size();
    sound->engineCurrentRPM = std::numeric_limits<float>::quiet_NaN();
    world.step(5);
    sound->engineCurrentRPM = std::numeric_limits<float>::infinity();
    world.step(5);
    EXPECT_FLOAT_EQ(sound->pitch, pitch);
    EXPECT_TRUE(std::isfinite(sound->volume));
    EXPECT_TRUE(sound->sounding);
    // Ten frames with bad values, first not a number and then infinite, add one line between them.
    EXPECT_EQ(world.trace("log").size(), logLines + 1);
    // A good value is taken up again in the next frame, so the refusal does not lock the engine.
    sound->engineCurrentRPM = 7000;
    world.step();
    EXPECT_FLOAT_EQ(sound->pitch, 2.4f);
}

// Each case overrides only the fields it names and leaves the rest at their defaults: a maxRPM of
// 500 fails against the default idle of 900. An empty error means the scene loaded, which fails
// the check because no expected text is found in it.
TEST(EngineSoundTuning, ScenesWithImpossibleTuningDoNotLoad) {
    engine::TestWorld::Options options;
    options.registerTypes = packages::registerPackageTypes;
    engine::TestWorld world(options);
    struct Case {
        const char* fields;
        const char* failure;
    };
    const std::vector<Case> cases = {
        {R"({"maxRPM": 500})", "maxRPM must be above idleRPM"},
        {R"({"idleRPM": 0})", "idleRPM must be above 0"},
        {R"({"minPitch": 2, "maxPitch": 1})", "maxPitch at least minPitch"},
        {R"({"maxVolume": 1.5})", "volumes must lie in 0..1"},
        {R"({"pitch": 3})", "pitch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string error = world.loadErrorOfComponent("EngineSound", c.fields);
        EXPECT_NE(error.find(c.failure), std::string::npos) << (error.empty() ? "the scene loaded" : error);
    }
}

} // namespace
