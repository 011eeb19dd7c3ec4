// The pooled interface sounds: the minimum interval between accepted clicks, the round-robin
// over a pool's sources, the stored volumes followed at start and on every change, the menu
// music, what cannot be played, and the button sounds of the shipped scenes.
#include "GameWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiInput.h"
#include "game/audio/ButtonSound.h"
#include "game/audio/GameplaySoundController.h"
#include "game/audio/MenuSoundController.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace game;

namespace {

// A menu scene: the store, the controller with one pool and a music source of its own, and a
// button with a click sound. The pool's fields are the test's.
std::string menuScene(const std::string& poolFields, const std::string& musicSounds = R"(["menu_music"])") {
    // Both arguments are spliced in as raw JSON text, so each must be a complete array. audioMusic
    // and menuMusicSource name the same child source here, so a test that must tell the two fields
    // apart needs a scene of its own.
    return R"({"objects": [
        {"name": "DataController", "components": [{"type": "DataController"}]},
        {"name": "Sound", "components": [{"type": "MenuSoundController", "fields": {
            "audioMusic": "@Sound/Music", "menuMusicSource": "@Sound/Music", "musicSounds": )" +
           musicSounds + R"(, "pool": )" + poolFields + R"(}}],
         "children": [{"name": "Music", "components": [{"type": "AudioSource", "fields": {"loop": true, "playOnAwake": false}}]}]},
        {"name": "Button", "components": [{"type": "Button"}, {"type": "ButtonSound"}]}
    ]})";
}

// The interval of 0.25 is exactly two of the fixture's frames of 0.125, so a test can click right
// on the limit.
constexpr const char* kThreeClips = R"([{"type": "ButtonClick", "name": "Clicks", "clips": ["click", "coin", "win_chime"], "minInterval": 0.25}])";

// Frames of an eighth of a second, so that game times and their differences are exact.
class PooledSoundsTest : public ::testing::Test {
protected:
    // The two volume events are static and outlive a test's world. Clearing them before and after
    // keeps handlers registered in one test from being called in the next.
    PooledSoundsTest() { clearEvents(); }
    ~PooledSoundsTest() override { clearEvents(); }

    static void clearEvents() {
        DataController::sfxVolumeChanged.clear();
        DataController::musicVolumeChanged.clear();
    }
    // Static because it runs in the initializer of `world`, while the fixture itself is still
    // being built.
    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.frameTime = 0.125f;
        o.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
        return o;
    }

    // The ASSERT leaves this helper only, not the calling test: if the time isn't reached within
    // the limit of 10 seconds, the test is marked as failed but its next lines still run.
    void stepTo(float time) { ASSERT_TRUE(world.stepUntil([&] { return engine::Time::time() >= time; }, 10.0f)); }
    void click(const std::string& path) { engine::ui::UiInput::click(*world.engine().findObject(path)); }
    // Values are dumped as JSON text, so numbers and strings fit one list. A string keeps its
    // quotes: index 0 comes back as 0, but pool New as "New" with the quotes included, and the
    // expected values must be written that way.
    std::vector<std::string> played(const char* field) {
        std::vector<std::string> out;
        for (const auto& event : world.trace("pooled_sound")) out.push_back(event[field].dump());
        return out;
    }

    engine::TestWorld world{options()};
};

TEST_F(PooledSoundsTest, AClickNoMoreThanTheMinimumIntervalAfterTheLastAcceptedOneIsDropped) {
    world.sceneFromJson(menuScene(kThreeClips));
    struct Case {
        float time;
        bool plays;
        const char* why;
    };
    // The rows form one sequence in a single world: each depends on the clicks accepted before it,
    // so they can't be reordered or removed singly, and the times must rise.
    const Case cases[] = {
        {0.125f, false, "the last play starts at 0, so a click within the interval of the start is dropped"},
        {0.5f, true, "more than the interval since the start"},
        {0.75f, false, "exactly the interval after the last accepted click"},
        {0.875f, true, "just over it"},
        {1.0f, false, "within it: a dropped click is not queued"},
        {1.25f, true, "measured from the last accepted click, not the dropped one"},
    };
    for (const Case& c : cases) {
        stepTo(c.time);
        // Earlier rows have already left events in the trace, so each row is judged by the growth
        // of the count.
        const auto before = world.trace("pooled_sound").size();
        click("Button");
        EXPECT_EQ(world.trace("pooled_sound").size(), before + (c.plays ? 1 : 0)) << "at " << c.time << ": " << c.why;
    }
}

TEST_F(PooledSoundsTest, APoolPlaysItsClipsInTurnEachOnItsOwnSource) {
    // The tests that read audio_play events add an AudioSystem first; pooled_sound is traced
    // without one. It is added before the scene, so that the sources find it when they play.
    world.engine().add<engine::AudioSystem>(engine::AudioSystem::Output::Silent, HITCH_CONTENT_DIR);
    world.sceneFromJson(menuScene(kThreeClips));
    for (int i = 0; i < 5; ++i) {
        // Clicks at 0.5, 1.0 and so on up to 2.5 lie twice the minimum interval apart, so none is
        // dropped. Five clicks over three sources then give 0, 1, 2 and again 0, 1.
        stepTo(0.5f * static_cast<float>(i + 1));
        click("Button");
    }
    EXPECT_EQ(played("index"), (std::vector<std::string>{"0", "1", "2", "0", "1"}));
    std::vector<std::string> sources;
    // The menu music leaves an audio_play event as well, from Sound/Music. The prefix keeps it out
    // of the comparison.
    for (const auto& event : world.trace("audio_play"))
        if (event["source"].get<std::string>().starts_with("Sound/AudioPool/")) sources.push_back(event["source"]);
    EXPECT_EQ(sources, (std::vector<std::string>{"Sound/AudioPool/click", "Sound/AudioPool/coin", "Sound/AudioPool/win_chime",
                                                 "Sound/AudioPool/click", "Sound/AudioPool/coin"}));
}

TEST_F(PooledSoundsTest, APoolBuiltAgainOverFewerClipsStartsItsTurnOver) {
    world.sceneFromJson(menuScene(kThreeClips));
    for (float at : {0.5f, 1.0f}) {
        stepTo(at);
        click("Button");
    }
    MenuSoundController& sounds = *MenuSoundController::instance();
    // After two clicks the next turn would be index 2, which a pool of one clip does not have.
    // CreatePool must therefore restart the turn along with the sources, and the third click plays
    // index 0.
    sounds.pool[0].clips = {"click"};
    sounds.CreatePool();
    stepTo(2.0f);
    click("Button");
    EXPECT_EQ(played("index"), (std::vector<std::string>{"0", "1", "0"}));
}

TEST_F(PooledSoundsTest, WhileTimeStandsStillEveryClickAfterTheFirstIsDropped) {
    world.sceneFromJson(menuScene(kThreeClips));
    stepTo(0.5f);
    click("Button");
    // With the scale at zero, frames pass but game time stays at 0.5. The second click is then
    // zero seconds after the first and is dropped, however many frames lie between them.
    engine::Time::timeScale(0.0f);
    world.step(20);
    click("Button");
    EXPECT_EQ(world.trace("pooled_sound").size(), 1u);
    // Time must run again before stepTo, whose target of 1.0 could not be reached otherwise. The
    // click there is 0.5 after the accepted one and plays.
    engine::Time::timeScale(1.0f);
    stepTo(1.0f);
    click("Button");
    EXPECT_EQ(world.trace("pooled_sound").size(), 2u);
}

TEST_F(PooledSoundsTest, ALaterRecordOfAKindReplacesTheEarlierOneWhoseSourcesStaySilent) {
    world.sceneFromJson(menuScene(R"([{"type": "ButtonClick", "name": "Old", "clips": ["coin"]},
                                      {"type": "ButtonClick", "name": "New", "clips": ["click"]}])"));
    // Half a second after the start, the click is clear of the last play counted from time 0.
    stepTo(0.5f);
    click("Button");
    EXPECT_EQ(played("pool"), (std::vector<std::string>{"\"New\""}));
    // The replaced record still had its source built. The object exists, though no click reaches
    // it.
    EXPECT_NE(world.engine().findObject("Sound/AudioPool/coin"), nullptr);
}

TEST_F(PooledSoundsTest, TheMenuPoolFollowsBothStoredVolumesAtStartAndOnEveryChange) {
    // Stored before the scene is created, because the controller takes its first volumes from the
    // store when it starts.
    world.engine().store().setFloat("sfx", 0.4f);
    world.engine().store().setFloat("music", 0.6f);
    world.sceneFromJson(menuScene(kThreeClips));
    world.step();
    auto* sounds = MenuSoundController::instance();
    ASSERT_NE(sounds, nullptr);
    auto* music = world.engine().findObject("Sound/Music")->getComponent<engine::AudioSource>();
    // Reads the sources afresh on each call. The vectors are compared exactly, so a volume has to
    // arrive on the source unscaled.
    const auto poolVolumes = [&] {
        std::vector<float> v;
        for (const auto& source : sounds->pool[0].sources) v.push_back(source->volume);
        return v;
    };
    EXPECT_EQ(poolVolumes(), (std::vector<float>{0.4f, 0.4f, 0.4f}));
    EXPECT_FLOAT_EQ(music->volume, 0.6f);

    DataController::instance()->sfxVolume(0.3f);
    DataController::instance()->musicVolume(0.7f);
    EXPECT_EQ(poolVolumes(), (std::vector<float>{0.3f, 0.3f, 0.3f}));
    EXPECT_FLOAT_EQ(music->volume, 0.7f);

    // The volume last set stays on the sources: 0.3 remains although the store now holds 0.9.
    sounds->enabled(false);
    DataController::instance()->sfxVolume(0.9f);
    EXPECT_EQ(poolVolumes(), (std::vector<float>{0.3f, 0.3f, 0.3f})) << "a disabled controller does not listen";
}

TEST_F(PooledSoundsTest, TheGameplaySoundsFollowBothStoredVolumesAtStartAndOnEveryChange) {
    world.engine().store().setFloat("sfx", 0.4f);
    world.engine().store().setFloat("music", 0.6f);
    // Unlike the menu controller, this one puts its pool at the top of the scene, so the paths
    // begin with AudioPool/ and not with Sound/. The button needs Gameplay set to true to click
    // through this controller.
    world.sceneFromJson(R"({"objects": [
        {"name": "DataController", "components": [{"type": "DataController"}]},
        {"name": "Sound", "components": [{"type": "GameplaySoundController", "fields": {
            "audioMusic": "@Music", "sfx_Audio": ["@Win"],
            "pool": [{"type": "ButtonClick", "name": "Clicks", "clips": ["click", "coin"]}]}}]},
        {"name": "Music", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
        {"name": "Win", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
        {"name": "Button", "components": [{"type": "Button"}, {"type": "ButtonSound", "fields": {"Gameplay": true}}]}
    ]})");
    world.step();
    auto* sounds = GameplaySoundController::instance();
    ASSERT_NE(sounds, nullptr);
    auto volumeOf = [&](const char* path) { return world.engine().findObject(path)->getComponent<engine::AudioSource>()->volume; };
    // One effects volume has to reach three places: each pool source, the sources listed in
    // sfx_Audio and the controller's own sfxVolume field. The music volume has to reach audioMusic
    // and the musicVolume field.
    const auto check = [&](float sfx, float music) {
        EXPECT_FLOAT_EQ(volumeOf("AudioPool/click"), sfx) << "the pool sits at the top of the scene";
        EXPECT_FLOAT_EQ(volumeOf("AudioPool/coin"), sfx);
        EXPECT_FLOAT_EQ(volumeOf("Win"), sfx);
        EXPECT_FLOAT_EQ(volumeOf("Music"), music);
        EXPECT_FLOAT_EQ(sounds->sfxVolume, sfx);
        EXPECT_FLOAT_EQ(sounds->musicVolume, music);
    };
    check(0.4f, 0.6f);
    DataController::instance()->sfxVolume(0.2f);
    DataController::instance()->musicVolume(0.8f);
    check(0.2f, 0.8f);

    stepTo(0.5f);
    click("Button");
    EXPECT_EQ(played("source"), (std::vector<std::string>{"\"AudioPool/click\""}));
}

TEST_F(PooledSoundsTest, TheMenuMusicIsATrackOfTheListAndTheMusicVolumeLeavesAudioMusicAlone) {
    world.engine().add<engine::AudioSystem>(engine::AudioSystem::Output::Silent, HITCH_CONTENT_DIR);
    // The two music fields name different sources here, which shows their separate parts:
    // audioMusic is the source that plays the track, while menuMusicSource is the one that follows
    // the music volume.
    world.sceneFromJson(R"({"objects": [
        {"name": "DataController", "components": [{"type": "DataController"}]},
        {"name": "Sound", "components": [{"type": "MenuSoundController", "fields": {
            "audioMusic": "@Track", "menuMusicSource": "@Other", "musicSounds": ["menu_music", "coin"]}}]},
        {"name": "Track", "components": [{"type": "AudioSource", "fields": {"loop": true, "playOnAwake": false}}]},
        {"name": "Other", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}
    ]})");
    world.step();
    const auto plays = world.trace("audio_play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]["source"], "Track");
    // Either entry of musicSounds may be picked, so the test accepts both and must not rely on one
    // of them.
    EXPECT_TRUE(plays[0]["clip"] == "menu_music" || plays[0]["clip"] == "coin") << plays[0].dump();
    DataController::instance()->musicVolume(0.5f);
    EXPECT_FLOAT_EQ(world.engine().findObject("Other")->getComponent<engine::AudioSource>()->volume, 0.5f);
    // Track keeps a volume of 1.0 although the music volume has just become 0.5.
    EXPECT_FLOAT_EQ(world.engine().findObject("Track")->getComponent<engine::AudioSource>()->volume, 1.0f);
}

TEST_F(PooledSoundsTest, WhatCannotBePlayedIsSilentAndSaidOnce) {
    struct Case {
        const char* what;
        std::string scene;
        const char* said;
    };
    const Case cases[] = {
        {"no pool of the kind", menuScene("[]"), "MenuSoundController on Sound: has no pool of kind ButtonClick"},
        {"a pool without clips", menuScene(R"([{"type": "ButtonClick", "name": "Empty"}])"), "pool 'Empty' has no clips"},
        {"no controller", R"({"objects": [{"name": "Button", "components": [{"type": "Button"}, {"type": "ButtonSound"}]}]})",
         "ButtonSound on Button: no menu sound controller"},
        {"no music to pick from", menuScene(kThreeClips, "[]"), "MenuSoundController on Sound: has no tracks"},
    };
    // Each case gets a fresh run. The two clicks lie half a second apart, so the minimum interval
    // does not swallow the second one, and a message given per click would be counted twice.
    for (const Case& c : cases) {
        world.restart();
        world.sceneFromJson(c.scene);
        stepTo(0.5f);
        click("Button");
        stepTo(1.0f);
        click("Button");
        EXPECT_EQ(world.logLinesContaining(c.said), 1u) << c.what;
    }
    // Read after the loop, so it speaks for the last case: its pool has clips, and both of its
    // clicks play even though the music list is empty.
    EXPECT_EQ(world.trace("pooled_sound").size(), 2u) << "without music the pools still play";
}

TEST_F(PooledSoundsTest, AClipPathOutsideTheContentFolderIsALoadFault) {
    // The first pool and the first clip of the second are valid, so the fault has to name the
    // exact entry, counted from zero. An absolute path is refused here and one that climbs out
    // with ../ below.
    const std::string fault = world.loadErrorOfComponent(
        "MenuSoundController", R"({"pool": [{"clips": ["click"]}, {"clips": ["click", "/etc/passwd"]}]})");
    EXPECT_NE(fault.find("pool[1].clips[1]"), std::string::npos) << fault;
    EXPECT_NE(world.loadErrorOfComponent("GameplaySoundController", R"({"musicSounds": ["../x"]})").find("musicSounds[0]"),
              std::string::npos);
}

// Every button of the two scenes a player uses clicks through the controller of its scene.
class ShippedButtonSoundsTest : public game::testing::GameWorldTest {};

TEST_F(ShippedButtonSoundsTest, EveryButtonOfTheMenuAndTheGameplaySceneHasItsScenesClickSound) {
    // Each scene is paired with the Gameplay value its button sounds must have. The files are read
    // as plain JSON, without the engine, so buttons that are inactive or hidden in play are
    // checked too.
    for (const auto& [scene, gameplay] : {std::pair{"MainMenu", false}, std::pair{"GamePlay", true}}) {
        std::ifstream file(std::string(HITCH_CONTENT_DIR) + "/scenes/" + scene + ".json");
        const nlohmann::json data = nlohmann::json::parse(file);
        std::size_t buttons = 0;
        // A std::function, because the lambda calls itself for the children. The path grows with
        // each level, so a failure can say which object is meant.
        const std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& object,
                                                                                          const std::string& path) {
            const std::string here = path + "/" + object["name"].get<std::string>();
            bool button = false;
            bool soundBeforeButton = false;
            nlohmann::json sound;
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                button = button || component["type"] == "Button" || component["type"] == "Toggle";
                if (component["type"] == "ButtonSound") {
                    sound = component;
                    // Judged at the moment the ButtonSound is met, when `button` tells whether a
                    // Button or Toggle came earlier in the list. ButtonSound then Button gives
                    // true; Button then ButtonSound gives false.
                    soundBeforeButton = !button;
                }
            }
            if (button) {
                ++buttons;
                // A failing ASSERT returns from this call of the walk only: the object's children
                // go unchecked, but its siblings are still visited.
                ASSERT_FALSE(sound.is_null()) << scene << here << " has no ButtonSound";
                // A button that hides its own panel switches off the handlers after it.
                EXPECT_TRUE(soundBeforeButton) << scene << here << ": its ButtonSound must come before its Button";
                // A missing fields object or a missing Gameplay entry counts as false, which is
                // what a menu button needs.
                EXPECT_EQ(sound.value("fields", nlohmann::json::object()).value("Gameplay", false), gameplay) << scene << here;
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) walk(child, here);
        };
        for (const auto& object : data["objects"]) walk(object, "");
        // Without this, a scene in which the walk recognises no button would pass with nothing
        // checked.
        EXPECT_GT(buttons, 0u) << scene;
    }
}

TEST_F(ShippedButtonSoundsTest, AMenuButtonClicksAndTheMenuMusicPlays) {
    world.engine().add<engine::AudioSystem>(engine::AudioSystem::Output::Silent, HITCH_CONTENT_DIR);
    world.loadScene("MainMenu");
    world.stepSeconds(0.5f);
    engine::ui::UiInput::click(*world.engine().findObject("Canvas/Menu/Settings"));
    const auto clicks = world.trace("pooled_sound");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["type"], "ButtonClick");
    bool music = false;
    // The music may be any of the recorded plays, so the results are joined with "or". The prefix
    // admits clips whose names merely begin with menu_music, and loop tells a lasting track from a
    // one-off sound.
    for (const auto& event : world.trace("audio_play")) music = music || (event["loop"] == true && event["clip"].get<std::string>().starts_with("menu_music"));
    EXPECT_TRUE(music);
}

TEST_F(ShippedButtonSoundsTest, AGameplayButtonClicksThroughTheGameplayPoolAndTheWinSoundFollowsTheEffectsVolume) {
    // Static state, which has to be set before the gameplay scene is loaded.
    ApplicationController::SelectedLevel = 1;
    world.loadScene("GamePlay");
    world.stepSeconds(0.5f);
    engine::ui::UiInput::click(*world.engine().findObject("Canvas/Hud/Camera"));
    const auto clicks = world.trace("pooled_sound");
    ASSERT_EQ(clicks.size(), 1u);
    // The path without a parent object marks the gameplay controller's pool; the menu's pool sits
    // below its controller's object.
    EXPECT_TRUE(clicks[0]["source"].get<std::string>().starts_with("AudioPool/")) << clicks[0].dump();
    DataController::instance()->sfxVolume(0.25f);
    EXPECT_FLOAT_EQ(world.engine().findObject("WinSounds")->getComponent<engine::AudioSource>()->volume, 0.25f);
}

} // namespace
