// The engine note heard from an EngineSound: its frequency follows rpm, with an audio system it
// plays while the engine sounds and stops when it falls silent, and no tuning puts a sample out
// of range.
#include "engine/audio/AudioSystem.h"
#include "engine/testing/TestWorld.h"
#include "packages/Packages.h"
#include "packages/enginesound/EngineNote.h"
#include "packages/enginesound/EngineSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using packages::enginesound::EngineNote;
using packages::enginesound::EngineSound;

namespace {

constexpr int kRate = 22050;

// Sign changes from negative to positive and back, per second of samples.
double crossingsPerSecond(const std::vector<float>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
    return crossings * static_cast<double>(kRate) / static_cast<double>(samples.size());
}

class EngineNoteTest : public ::testing::Test {
protected:
    EngineNoteTest() {
        audio = &world.engine().add<engine::AudioSystem>(engine::AudioSystem::Output::Silent, HITCH_CONTENT_DIR);
        auto& scene = world.sceneFromJson(R"({"objects": [{"name": "Engine", "components": [{"type": "EngineSound"}]}]})");
        engineObject = scene.find("Engine");
        sound = engineObject->getComponent<EngineSound>();
    }

    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.registerTypes = packages::registerPackageTypes;
        return o;
    }

    // The note's fundamental once the engine has settled at rpm.
    float noteAt(float rpm) {
        sound->engineCurrentRPM = rpm;
        world.step(60);
        return EngineNote::frequency(sound->idleRPM, sound->minPitch, sound->pitch);
    }

    engine::TestWorld world{options()};
    engine::AudioSystem* audio = nullptr;
    engine::SceneObject* engineObject = nullptr;
    EngineSound* sound = nullptr;
};

TEST_F(EngineNoteTest, TheNotesFrequencyFollowsRpm) {
    struct Case {
        float rpm;
        float fundamental; // Hz: 30 firings a second at 900 rpm, carried up by the pitch curve
    };
    for (const Case c : {Case{900.0f, 30.0f}, Case{4000.0f, 30.0f * (0.8f + 1.6f * 3100.0f / 6100.0f) / 0.8f}}) {
        SCOPED_TRACE(c.rpm);
        const float frequency = noteAt(c.rpm);
        EXPECT_NEAR(frequency, c.fundamental, 0.01f);
        std::vector<float> second(kRate);
        double phase = 0.0;
        EngineNote::synthesise(second, kRate, frequency, 0.8f, phase);
        // The harmonics at 1/n never add up to an extra crossing: two a period.
        EXPECT_NEAR(crossingsPerSecond(second), 2.0 * c.fundamental, 2.0);
    }
}

TEST_F(EngineNoteTest, TheNotePlaysWhileTheEngineSoundsAndStopsWithIt) {
    auto& mixer = audio->mixer();
    sound->engineCurrentRPM = 900.0f;
    world.step(2);
    ASSERT_TRUE(sound->sounding);
    std::vector<float> buffer(2048);
    mixer.mix(buffer, kRate);
    EXPECT_GT(crossingsPerSecond(buffer), 0.0) << "the note is in the mix";
    const auto traced = world.trace("engine_sound").size();

    world.step(30); // a steady engine: no more trace events, whatever the frames
    EXPECT_EQ(world.trace("engine_sound").size(), traced);
    EXPECT_TRUE(world.trace("audio_play").empty()) << "the note is the engine sound's to trace";

    engineObject->setActive(false);
    mixer.mix(buffer, kRate);
    for (float sample : buffer) ASSERT_EQ(sample, 0.0f);
}

TEST_F(EngineNoteTest, TuningsBeyondWhatCanBeHeardStillGiveSamplesInRange) {
    sound->maxPitch = 3e38f; // a fundamental beyond the float range
    sound->engineCurrentRPM = sound->maxRPM;
    world.step(2);
    ASSERT_TRUE(sound->sounding);
    std::vector<float> buffer(2048);
    audio->mixer().mix(buffer, kRate);
    for (float sample : buffer) ASSERT_TRUE(sample >= -1.0f && sample <= 1.0f) << sample;
    EXPECT_GT(*std::max_element(buffer.begin(), buffer.end()), 0.1f) << "the note is still heard, at the top it can reach";

    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (const float frequency : {kInfinity, std::nanf(""), -30.0f, 1e30f})
        for (const float volume : {kInfinity, std::nanf(""), -1.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << frequency << " Hz at volume " << volume);
            std::vector<float> samples(512);
            double phase = 0.0;
            EngineNote::synthesise(samples, kRate, frequency, volume, phase);
            for (float sample : samples) ASSERT_TRUE(sample >= -1.0f && sample <= 1.0f) << sample;
            EXPECT_TRUE(phase >= 0.0 && phase < 1.0) << phase;
        }
}

} // namespace
