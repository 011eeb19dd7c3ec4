// The settings panel: the sliders show the stored volumes and store them as they move.
#include "MenuScene.h"

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Slider.h"
#include "game/frontend/SettingsController.h"

#include <optional>

using namespace game;

namespace {

// What the sound controllers would hear.
float heardSfx = -1.0f;
float heardMusic = -1.0f;

// The panel is reached through its controller's static instance, so the helpers below work only
// once a scene holding that controller is loaded.
class SettingsTest : public game::testing::MenuSceneTest {
protected:
    void openSettings() {
        openMenu();
        click("Canvas/Menu/Settings");
    }
    SettingsController& settings() { return *SettingsController::instance(); }
    engine::ui::Slider& effects() { return *settings().MasterSliderVol; }
    engine::ui::Slider& music() { return *settings().MusicSliderVol; }
};

TEST_F(SettingsTest, TheSlidersShowTheStoredVolumes) {
    struct Case {
        const char* what;
        std::optional<float> sfx;
        std::optional<float> music;
    };
    for (const Case& c : {Case{"fresh install", {}, {}}, Case{"a returning player", 0.25f, 0.5f}}) {
        SCOPED_TRACE(c.what);
        // Both cases run in one world, so statics and stored keys left by the case before are
        // cleared before the menu opens again.
        resetStatics();
        world.store().deleteAll();
        // An absent value leaves its key unwritten, and the slider is then expected to stand at 1.
        if (c.sfx) world.store().setFloat("sfx", *c.sfx);
        if (c.music) world.store().setFloat("music", *c.music);
        openSettings();
        EXPECT_FLOAT_EQ(effects().value(), c.sfx.value_or(1.0f));
        EXPECT_FLOAT_EQ(music().value(), c.music.value_or(1.0f));
    }
}

TEST_F(SettingsTest, MovingASliderStoresItsVolumeAtOnceAndTellsTheListeners) {
    openSettings();
    // Reset after the panel has opened, so nothing heard during opening counts; a value still at
    // -1 later means its listener was not called.
    heardSfx = heardMusic = -1.0f;
    // The plus turns the lambda into a plain function pointer, which can capture nothing; that is
    // why the heard values live outside the fixture.
    DataController::sfxVolumeChanged.attach(+[](float v) { heardSfx = v; });
    DataController::musicVolumeChanged.attach(+[](float v) { heardMusic = v; });

    effects().value(0.3f);
    EXPECT_FLOAT_EQ(world.store().getFloat("sfx"), 0.3f) << "stored before Save";
    EXPECT_FLOAT_EQ(heardSfx, 0.3f);
    EXPECT_FLOAT_EQ(heardMusic, -1.0f) << "the music slider is its own";
    music().value(0.6f);
    EXPECT_FLOAT_EQ(world.store().getFloat("music"), 0.6f);
    EXPECT_FLOAT_EQ(heardMusic, 0.6f);

    click("Canvas/Settings/Box/Save");
    EXPECT_TRUE(active("Canvas/Menu"));
    EXPECT_FLOAT_EQ(world.store().getFloat("sfx"), 0.3f);
    EXPECT_FLOAT_EQ(world.store().getFloat("music"), 0.6f);
}

TEST_F(SettingsTest, AMissingSliderSkipsItsOperationsAndIsLoggedOnce) {
    world.store().setFloat("sfx", 0.4f);
    // The controller gets neither of its slider references here, which is the state the test
    // needs.
    world.sceneFromJson(R"({"objects": [
        {"name": "Store", "components": [{"type": "DataController"}]},
        {"name": "Settings", "components": [{"type": "SettingsController"}]}]})");
    world.step();
    // Called twice so that the single log line expected below proves the message is not repeated.
    settings().MasterVol();
    settings().MasterVol();
    settings().MusicVol();
    // The 0.9 passed in must not replace the stored 0.4 while the slider is missing.
    settings().SfxVolumeChanged(0.9f);
    EXPECT_FLOAT_EQ(world.store().getFloat("sfx"), 0.4f);
    EXPECT_FALSE(world.store().hasKey("music"));
    EXPECT_EQ(world.logLinesContaining("MasterSliderVol"), 1u);
    EXPECT_EQ(world.logLinesContaining("MusicSliderVol"), 1u);
}

} // namespace
