// Sound: sources on the silent back end (what the trace records, restarts, one-shots that
// end, clips that cannot be played), the mixer's resampling and what it refuses or keeps out of
// the mix, app pause, and the SDL2_mixer device under SDL's dummy driver.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/DeviceAudioBackend.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// Click leaves out loop and playOnAwake, so it starts as a one-shot as soon as the scene is
// loaded. Music loops and waits for a test to call Play(). Many of the event counts below depend
// on these two settings.
constexpr const char* kScene = R"({"objects": [
    {"name": "Click", "components": [{"type": "AudioSource", "fields": {"clip": "click", "volume": 0.5, "pitch": 1.5}}]},
    {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "menu_music", "loop": true, "playOnAwake": false}}]}
]})";

class AudioSourceTest : public ::testing::Test {
protected:
    // The audio system has to be in place before the scene is loaded, because Click plays while
    // loading and that play must reach the trace. The system is silent but still mixes, so voices
    // advance and end as the world is stepped.
    AudioSourceTest() {
        audio = &world.engine().add<AudioSystem>(AudioSystem::Output::Silent, HITCH_CONTENT_DIR);
        scene = &world.sceneFromJson(kScene);
        click = scene->find("Click")->getComponent<AudioSource>();
        music = scene->find("Music")->getComponent<AudioSource>();
    }

    engine::TestWorld world;
    // These four point to things the world owns; they are valid as long as the world and its scene
    // are.
    AudioSystem* audio = nullptr;
    engine::Scene* scene = nullptr;
    AudioSource* click = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(AudioSourceTest, TheTraceRecordsPlaysRestartsAndStopsWithTheirSettings) {
    const auto plays = world.trace("audio_play");
    ASSERT_EQ(plays.size(), 1u) << "the click plays on awake, the music waits";
    EXPECT_EQ(plays[0]["source"], "Click");
    EXPECT_EQ(plays[0]["clip"], "click");
    EXPECT_DOUBLE_EQ(plays[0]["volume"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(plays[0]["pitch"].get<double>(), 1.5);
    EXPECT_EQ(plays[0]["loop"], false);

    // Two plays and two stops follow. They leave four events, not five: the second Play() records
    // the stop of the voice it replaces, and the second Stop() finds nothing to stop.
    music->Play();
    world.step();
    EXPECT_TRUE(music->isPlaying());
    music->Play(); // restarts: the old voice stops, a new one plays
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    music->Stop(); // stopping a stopped source records nothing
    EXPECT_FALSE(music->isPlaying());

    std::vector<std::string> sequence;
    // Walks the complete trace because the order between plays and stops matters; asking for one
    // kind at a time would lose it. Click's own play is filtered out by the source name.
    for (const auto& event : world.engine().trace().events())
        if (event["kind"] == "audio_play" || event["kind"] == "audio_stop")
            if (event["source"] == "Music") sequence.push_back(event["kind"].get<std::string>() + (event["kind"] == "audio_play" && event["loop"] == true ? " loop" : ""));
    EXPECT_EQ(sequence, (std::vector<std::string>{"audio_play loop", "audio_stop", "audio_play loop", "audio_stop"}));
}

TEST_F(AudioSourceTest, AOneShotEndsByItselfAndALoopKeepsGoingUntilSwitchedOff) {
    // 0.05 s of clip at pitch 1.5 lasts a third of that: gone within a few frames.
    EXPECT_TRUE(click->isPlaying());
    music->Play();
    world.step(4);
    EXPECT_FALSE(click->isPlaying());
    world.stepSeconds(5.0f); // longer than the 4 s loop
    EXPECT_TRUE(music->isPlaying());
    // Deactivating the object must stop the voice like a call to Stop(), including the event in
    // the trace. It is the one stop counted below, since Click ended without one.
    scene->find("Music")->setActive(false);
    EXPECT_FALSE(music->isPlaying());
    const auto stops = world.trace("audio_stop");
    ASSERT_EQ(stops.size(), 1u) << "a clip that ended by itself is not recorded as stopped";
    EXPECT_EQ(stops[0]["source"], "Music");
}

TEST_F(AudioSourceTest, AppPauseHoldsTheMixAndResumeCarriesOn) {
    music->Play();
    world.step(2);
    // The count of mixed frames serves as the clock of the mix: it stands still exactly when no
    // sound is being produced.
    const auto before = audio->mixer().framesMixed();
    EXPECT_GT(before, 0u);
    world.engine().setApplicationPaused(true);
    world.step(10);
    // The ten steps must add nothing to the count. A mix that kept running during the pause would
    // let the music move on unheard.
    EXPECT_EQ(audio->mixer().framesMixed(), before);
    EXPECT_TRUE(music->isPlaying()) << "paused, not stopped";
    world.engine().setApplicationPaused(false);
    world.step(2);
    EXPECT_GT(audio->mixer().framesMixed(), before);
}

TEST_F(AudioSourceTest, SettingsTheMixerRefusesPlayNothingAndTraceNothing) {
    const auto plays = world.trace("audio_play").size();
    // The settings are volume, pitch and loop, so this asks for a pitch of 0. The returned 0 means
    // that no voice was started, and the trace must not claim a play that did not happen.
    EXPECT_EQ(audio->play({"click", {1.0f, 0.0f, false}, "Test"}), 0u);
    EXPECT_EQ(world.trace("audio_play").size(), plays);
}

TEST_F(AudioSourceTest, AVolumeSetOnAPlayingSourceKeepsItPlayingWithoutARestart) {
    music->Play();
    world.step();
    // Both counts are taken so that a volume change done by stopping and playing again would be
    // noticed.
    const auto plays = world.trace("audio_play").size();
    const auto stops = world.trace("audio_stop").size();
    music->setVolume(0.25f);
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    world.step();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(world.trace("audio_play").size(), plays);
    EXPECT_EQ(world.trace("audio_stop").size(), stops);

    // The same stretch of the track, from its start, at full volume and after the change.
    const auto fromTheStart = [&](float volume) {
        // Play() starts the track over, which makes two calls comparable sample by sample. It
        // starts at full volume and the wanted volume is set afterwards, so the change has to
        // reach a voice that is already playing.
        music->setVolume(1.0f);
        music->Play();
        music->setVolume(volume);
        std::vector<float> out(2000);
        // The test pulls the mix itself and does not step the world between Play() and here, so
        // the voice is still at its first sample.
        audio->mixer().mix(out, 22050);
        return out;
    };
    const std::vector<float> full = fromTheStart(1.0f);
    const std::vector<float> quarter = fromTheStart(0.25f);
    // Makes sure that the stretch is not silent. With silence, 0 = 0.25 * 0 would let the
    // comparison below pass without showing anything.
    ASSERT_GT(*std::max_element(full.begin(), full.end()), 0.05f);
    for (std::size_t i = 0; i < full.size(); i += 100) EXPECT_NEAR(quarter[i], 0.25f * full[i], 1e-5f) << i;

    music->setVolume(3.0f);
    EXPECT_FLOAT_EQ(music->volume, 1.0f) << "held to 0..1, as the scene's range is";
    // NaN passes through an ordinary clamp made of comparisons, so it needs a rule of its own: it
    // ends as volume 0.
    music->setVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
}

TEST(AudioClips, AClipThatCannotBePlayedIsLoggedOnceAndStaysSilent) {
    engine::TestWorld world;
    const auto content = world.dataDir() / "content";
    std::filesystem::create_directories(content / "audio");
    // The file exists and has the right extension, so the failure has to come from reading its
    // contents. The temporary stream closes it at the end of the statement.
    std::ofstream(content / "audio" / "broken.wav") << "not a wave file";
    world.engine().add<AudioSystem>(AudioSystem::Output::Silent, content);
    struct Case {
        const char* clip;
        const char* logged;
    };
    // Three different reasons: no such file, a file that is not a sound, and a name that leads out
    // of the content directory. The last has its own message, as it is turned down for its path.
    const std::vector<Case> cases = {
        {"missing", "audio clip 'missing' could not be loaded"},
        {"broken", "audio clip 'broken' could not be loaded"},
        {"../../outside", "audio clip '../../outside' is not a path inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Earlier cases have left log lines of their own, so the new ones are counted from here.
        const auto logLines = world.trace("log").size();
        auto& source = world.emptyScene(c.clip).createObject("Source").addComponent<AudioSource>();
        source.clip = c.clip;
        source.Play();
        // Played twice on purpose: the log must still grow by exactly one line, because a game may
        // trigger a broken sound many times.
        source.Play();
        world.step();
        EXPECT_FALSE(source.isPlaying());
        const auto logs = world.trace("log");
        ASSERT_EQ(logs.size(), logLines + 1);
        EXPECT_NE(logs.back()["text"].get<std::string>().find(c.logged), std::string::npos) << logs.back()["text"];
    }
    EXPECT_TRUE(world.trace("audio_play").empty());
}

// Values just outside the range on either side, and the pitch that would stand still. A scene with
// such a value is refused as a whole, whereas setVolume() on a living source holds the value to
// the range.
TEST(AudioClips, ScenesWithImpossibleSettingsDoNotLoad) {
    engine::TestWorld world;
    for (const char* fields : {R"({"volume": 1.5})", R"({"volume": -0.1})", R"({"pitch": 0})"}) {
        SCOPED_TRACE(fields);
        const std::string scene =
            std::string(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "fields": )") + fields + "}]}]}";
        EXPECT_THROW(world.sceneFromJson(scene), std::runtime_error);
    }
}

TEST(AudioMixerTest, PitchResamplesTheClipAndVolumeScalesIt) {
    std::vector<float> ramp(100);
    // Sample i has the value i / 100, so a mixed value directly tells which clip position was
    // heard.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
    AudioMixer mixer;
    const auto voice = mixer.play(std::make_shared<const engine::AudioClip>(1000, ramp), {0.5f, 2.0f, false});
    // A clip at 1000 Hz mixed at 2000 Hz and pitch 2 plays one clip sample per output sample.
    std::vector<float> out(40);
    // The step per output sample is clip rate / output rate * pitch = 1000 / 2000 * 2 = 1. So
    // out[10] is clip sample 10, halved by the volume, and the voice stands at sample 40
    // afterwards.
    mixer.mix(out, 2000);
    EXPECT_FLOAT_EQ(out[10], 0.5f * 0.10f);
    EXPECT_TRUE(mixer.playing(voice));
    // The step is now 1000 / 500 * 2 = 4, continuing from sample 40: out[0] is sample 40 and
    // out[1] sample 44. The 60 samples left are used up after 15 outputs, so the voice ends inside
    // this buffer and the rest is filled with silence.
    mixer.mix(out, 500); // at 500 Hz each output sample steps four clip samples
    EXPECT_FLOAT_EQ(out[1], 0.5f * 0.44f);
    EXPECT_FALSE(mixer.playing(voice)) << "a one-shot voice ends after its last sample";
    EXPECT_FLOAT_EQ(out.back(), 0.0f);
}

TEST(AudioMixerTest, AVolumeChangeReachesAPlayingVoiceFromItsNextSample) {
    AudioMixer mixer;
    // A constant clip makes position irrelevant, and looping keeps the voice alive through the
    // five mixes of 20 samples, which need more than its 50 samples.
    const auto voice = mixer.play(std::make_shared<const engine::AudioClip>(1000, std::vector<float>(50, 0.8f)), {1.0f, 1.0f, true});
    std::vector<float> out(20);
    mixer.mix(out, 1000);
    EXPECT_FLOAT_EQ(out.back(), 0.8f);
    mixer.setVolume(voice, 0.25f);
    mixer.mix(out, 1000);
    // The first sample counts: 0.8 * 0.25 = 0.2 must hold from the start of the buffer, without a
    // fade from the old volume.
    EXPECT_FLOAT_EQ(out.front(), 0.2f);
    EXPECT_FLOAT_EQ(out.back(), 0.2f);
    // Refusing leaves the last good volume in force; the voice is neither muted nor stopped.
    mixer.setVolume(voice, std::numeric_limits<float>::infinity());
    mixer.mix(out, 1000);
    EXPECT_FLOAT_EQ(out.back(), 0.2f) << "a volume that is not finite is refused";
    mixer.setVolume(voice + 1, 0.5f); // no such voice: nothing changes
    mixer.mix(out, 1000);
    EXPECT_FLOAT_EQ(out.back(), 0.2f);
    EXPECT_TRUE(mixer.playing(voice));
}

TEST(AudioMixerTest, APitchBetweenWholeStepsInterpolatesNeighbouringSamples) {
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
    const auto clip = std::make_shared<const engine::AudioClip>(1000, ramp);
    // With the clip mixed at its own rate, the clip position is sample * pitch. Output sample 7 at
    // pitch 0.5 is position 3.5, halfway between 0.03 and 0.04, so 0.035 is heard.
    struct Case {
        float pitch;
        bool loop;
        std::size_t sample; // of the output, mixed at the clip's own rate
        float heard;
    };
    // At 0.25 * 3 = 0.75 the result is 0.0075, where picking the nearest sample would give 0.01.
    // At position 99.5 no sample 100 exists: a loop mixes 0.99 with the first sample, 0, into
    // 0.495, and a one-shot stays at 0.99.
    const std::vector<Case> cases = {
        {0.5f, false, 1, 0.005f},  // halfway between clip samples 0 and 1
        {0.5f, false, 7, 0.035f},  // clip position 3.5
        {1.5f, false, 1, 0.015f},  // clip position 1.5
        {1.5f, false, 3, 0.045f},  // clip position 4.5
        {0.25f, false, 3, 0.0075f}, // a quarter of the way is not the nearer sample
        {0.5f, true, 199, 0.495f}, // position 99.5: a loop leans towards its first sample
        {0.5f, false, 199, 0.99f}, // a one-shot holds its last sample
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " loop" : "") << " sample " << c.sample);
        AudioMixer mixer;
        mixer.play(clip, {1.0f, c.pitch, c.loop});
        // 200 samples at pitch 0.5 end at position 99.5, just far enough to reach the last cases.
        std::vector<float> out(200);
        mixer.mix(out, 1000);
        EXPECT_NEAR(out[c.sample], c.heard, 1e-6f);
    }
}

TEST(AudioMixerTest, PitchesThatCannotBePlayedAreRefused) {
    const auto clip = std::make_shared<const engine::AudioClip>(1000, std::vector<float>(100, 0.5f));
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float pitch;
        float volume;
        bool loop;
    };
    // The columns are pitch, volume, loop, while the mixer takes volume first; the call below
    // swaps them. A negative pitch is tried both ways, since a loop could otherwise be imagined to
    // run backwards.
    const std::vector<Case> cases = {{0.0f, 1.0f, false},      {-1.0f, 1.0f, false},
                                     {-1.0f, 1.0f, true},      {kInfinity, 1.0f, true},
                                     {std::nanf(""), 1.0f, true}, {1.0f, std::nanf(""), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " volume " << c.volume << (c.loop ? " loop" : ""));
        AudioMixer mixer;
        const auto voice = mixer.play(clip, {c.volume, c.pitch, c.loop});
        ASSERT_EQ(voice, 0u) << "no voice";
        // Filled with ones, so the zeros checked below prove that mix() overwrites the buffer even
        // when it has no voice to play.
        std::vector<float> out(300, 1.0f);
        mixer.mix(out, 1000);
        for (float sample : out) ASSERT_EQ(sample, 0.0f);
    }
    AudioMixer mixer;
    // A position in an empty clip has no sample to read and no length to wrap around.
    EXPECT_EQ(mixer.play(std::make_shared<const engine::AudioClip>(1000, std::vector<float>{}), {1.0f, 1.0f, true}), 0u)
        << "a clip without samples has nothing to loop";
}

// Writes the same sample again and again, whatever it is.
class ConstantStream : public engine::AudioStream {
public:
    explicit ConstantStream(float sample) : sample_(sample) {}
    // Fills the whole buffer and ignores the second argument. That lets a test feed the mixer
    // values that a proper sound would not contain, such as NaN or infinity.
    void render(std::span<float> out, int) override { std::fill(out.begin(), out.end(), sample_); }

private:
    float sample_;
};

// Adding a single NaN to the sum would turn it into NaN, and infinity plus minus infinity gives
// NaN too. Bad values therefore have to be dropped voice by voice, before the voices are added up.
TEST(AudioMixerTest, AVoiceThatGoesWrongIsSilentAndTheOthersAreStillHeard) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    AudioMixer mixer;
    mixer.play(std::make_shared<const engine::AudioClip>(1000, std::vector<float>(100, 0.25f)), {1.0f, 1.0f, true});
    mixer.play(std::make_shared<const engine::AudioClip>(1000, std::vector<float>(100, std::nanf(""))), {1.0f, 1.0f, true});
    for (float sample : {std::nanf(""), kInfinity, -kInfinity}) mixer.play(std::make_shared<ConstantStream>(sample));
    std::vector<float> out(64);
    mixer.mix(out, 1000);
    // Exact comparison works here: 0.25 has an exact float value, and volume 1, pitch 1 and equal
    // rates leave it unchanged.
    for (float sample : out) ASSERT_EQ(sample, 0.25f) << "only the good clip is heard";
}

// Under SDL_AUDIODRIVER=dummy (set by ctest) the device opens and its thread pulls the mix
// at real-time pace. It opens in the second frame, after the first has been shown.
class AudioDeviceTest : public ::testing::Test {
protected:
    // The device mixes on its own thread in real time, so stepping the world does not drive it and
    // a test has to poll. It gives up after 300 waits of 10 ms, about 3 seconds, and looks once
    // more at the end.
    bool waitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 300 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    }
    engine::TestWorld world;
};

TEST_F(AudioDeviceTest, TheDeviceMixesAndAppPauseSilencesItUntilResume) {
    auto& audio = world.engine().add<AudioSystem>(AudioSystem::Output::Device, HITCH_CONTENT_DIR);
    world.step(2);
    ASSERT_TRUE(audio.heard()) << "no device under the dummy driver";
    EXPECT_NE(audio.backend()->description().find("device ("), std::string::npos) << audio.backend()->description();
    // A loop, so that the voice can still be playing at the end however long the test waits.
    const auto voice = audio.play({"menu_music", {1.0f, 1.0f, true}, "Test"});
    auto& mixer = audio.mixer();
    ASSERT_TRUE(waitFor([&] { return mixer.framesMixed() > 4096; }));

    world.engine().setApplicationPaused(true);
    // Read directly after the pause and compared for equality, so the pause must have taken hold
    // when setApplicationPaused() returns. A buffer mixed after that point would fail the test.
    const auto paused = mixer.framesMixed();
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // several device buffers
    EXPECT_EQ(mixer.framesMixed(), paused);
    world.engine().setApplicationPaused(false);
    // Counting from the paused value shows that mixing goes on again; the voice checked next must
    // have survived the pause.
    EXPECT_TRUE(waitFor([&] { return mixer.framesMixed() > paused + 4096; }));
    EXPECT_TRUE(audio.playing(voice));
}

TEST_F(AudioDeviceTest, TheFirstFrameIsShownBeforeTheDeviceOpensAndEarlierSoundsWaitForIt) {
    auto& audio = world.engine().add<AudioSystem>(AudioSystem::Output::Device, HITCH_CONTENT_DIR);
    EXPECT_FALSE(audio.heard());
    // Played before any frame has run. The system has to hand out working voices although it has
    // no back end yet; the empty braces leave the settings at their defaults.
    const auto click = audio.play({"click", {}, "Test"});
    const auto music = audio.play({"menu_music", {1.0f, 1.0f, true}, "Test"});
    world.step();
    EXPECT_FALSE(audio.heard()) << "the first frame waits for no device";
    // Null means that the device has not been tried yet. A device that failed to open looks
    // different: then a silent back end is in place.
    EXPECT_EQ(audio.backend(), nullptr);
    EXPECT_EQ(audio.mixer().framesMixed(), 0u) << "nothing is mixed away before anyone can hear it";
    EXPECT_TRUE(audio.playing(click)) << "the click waits at its first sample";

    world.step();
    ASSERT_TRUE(audio.heard()) << "no device under the dummy driver";
    // The click plays through on the device, and the music carries on after it.
    EXPECT_TRUE(waitFor([&] { return !audio.playing(click); }));
    EXPECT_GT(audio.mixer().framesMixed(), 0u);
    EXPECT_TRUE(audio.playing(music));
}

TEST_F(AudioDeviceTest, WithoutADeviceTheGameSaysSoOnceAndRunsSilent) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string, because the pointer from getenv() may no longer be valid once setenv()
    // changes the variable.
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto& audio = world.engine().add<AudioSystem>(AudioSystem::Output::Device, HITCH_CONTENT_DIR);
    // The device is opened during these steps, not when the system is added, so the false driver
    // name has to stay set until they are done.
    world.step(2);
    // Put back before the first assertion, so that a failure here cannot leave the false name
    // behind for tests later in the same process. An empty value is treated like an unset one.
    if (saved.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", saved.c_str(), 1);

    EXPECT_FALSE(audio.heard());
    // After a failed opening the back end is a silent one, not null, so voices continue to be
    // mixed and one-shots can still end.
    ASSERT_NE(audio.backend(), nullptr);
    EXPECT_EQ(audio.backend()->description(), "silent");
    const auto logs = world.trace("log");
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back()["text"].get<std::string>().find("the game runs silent"), std::string::npos) << logs.back()["text"];
    const auto voice = audio.play({"click", {}, "Test"});
    EXPECT_TRUE(audio.playing(voice)) << "sources still run their course, silently";
}

} // namespace
