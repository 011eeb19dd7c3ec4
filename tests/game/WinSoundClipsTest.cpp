// The win sound: a random clip of the list, on the one source.
#include "GameWorld.h"

#include "engine/audio/AudioSource.h"
#include "game/gameplay/WinSoundClips.h"

#include <set>
#include <string>

using namespace game;

namespace {

// Loads one object that holds both the audio source and the clip list, plays through the
// component's static instance and reads the chosen clip back from the source.
class WinSoundClipsTest : public game::testing::GameWorldTest {
protected:
    // clips is JSON text for the whole array, pasted into the scene as it stands.
    WinSoundClips& sounds(const std::string& clips) {
        world.sceneFromJson(R"({"objects": [{"name": "Sounds", "components": [{"type": "AudioSource"},
            {"type": "WinSoundClips", "fields": {"_windAudioSource": "@Sounds", "_windSoundClips": )" +
                            clips + "}}]}]}");
        return *WinSoundClips::instance;
    }
    std::string playing(const WinSoundClips& s) { return s.sceneObject().getComponent<engine::AudioSource>()->clip; }
};

TEST_F(WinSoundClipsTest, EveryClipOfTheListIsPickedAndNoOther) {
    WinSoundClips& s = sounds(R"(["sfx/a", "sfx/b", "sfx/c"])");
    std::set<std::string> picked;
    // With an even pick among three, the chance that 200 draws miss a given clip is (2/3)^200, so
    // a failure here is not bad luck.
    for (int i = 0; i < 200; ++i) {
        s.PLayClip();
        picked.insert(playing(s));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"sfx/a", "sfx/b", "sfx/c"}));
}

TEST_F(WinSoundClipsTest, AnEmptyListPlaysNothingAndSaysSoOnce) {
    WinSoundClips& s = sounds("[]");
    // A known clip is set first, so that leaving the source untouched can be told from clearing
    // it.
    s.sceneObject().getComponent<engine::AudioSource>()->clip = "sfx/before";
    s.PLayClip();
    s.PLayClip();
    EXPECT_EQ(playing(s), "sfx/before");
    EXPECT_EQ(world.logLinesContaining("WinSoundClips on Sounds: has no clips"), 1u);
}

TEST_F(WinSoundClipsTest, AClipPathOutsideTheContentFolderIsALoadFault) {
    // The first path is valid, so the fault has to name entry 1 and not just the list.
    const std::string fault = world.loadErrorOfComponent("WinSoundClips", R"({"_windSoundClips": ["sfx/a", "../../etc/x"]})");
    EXPECT_NE(fault.find("_windSoundClips[1]"), std::string::npos) << fault;
}

} // namespace
