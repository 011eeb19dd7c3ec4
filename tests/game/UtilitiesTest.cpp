// Small utilities: screenshots, platform toggles, the logout switches, the probe scanner.
#include "GameWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/platform/Window.h"
#include "engine/render/ScreenshotKey.h"
#include "game/util/LazerProbeScaner.h"
#include "game/util/PlatformTogle.h"
#include "game/util/VomaridScreenShoot.h"
#include "game/util/switchLogout.h"
#include "game/util/switchPlatformFunction.h"

#include <filesystem>
#include <fstream>

using namespace game;
using engine::RuntimePlatform;

namespace {

namespace fs = std::filesystem;

// Exercises small helpers in real worlds: files written by the screenshot component and the
// screenshot key, objects switched on or off for the running platform, and points gathered by a
// probe scanner. The screenshot tests share a fixture that opens an offscreen window and makes the
// target folder under the world's data folder, then judge the files and the log. The platform
// tests build a new world for each platform, since the platform is an option given at
// construction. The scanner test builds its own scene in code.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.openOffscreenWindow({160, 90}), "");
        shots = world.dataDir() / "screenshots";
        folder = shots / "shots";
        fs::create_directories(folder);
    }
    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
        return o;
    }
    // filePath is taken relative to the world's screenshots folder, so the default leads to the
    // same place as folder.
    VomaridScreenShoot& shooter(const std::string& filePath = "shots") {
        auto& s = world.emptyScene().createObject("Shots").addComponent<VomaridScreenShoot>();
        s.filePath = filePath;
        return s;
    }
    engine::TestWorld world{options()};
    fs::path shots;
    fs::path folder;
};

TEST_F(ScreenshotTest, ThreeRequestsMakeThreeNumberedFilesInTheFolder) {
    auto& s = shooter();
    for (int i = 0; i < 3; ++i) {
        // The request is raised again for each shot. count supplies the number in the name and
        // moves on by one, so the files run 0, 1, 2 and count ends at 3.
        s.oneShoot = true;
        world.step(2);
    }
    for (const char* name : {"screen_0.png", "screen_1.png", "screen_2.png"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_EQ(s.count, 3);
    // On a system where a backslash is an ordinary character, joining with one would create a file
    // named shots\screen_0.png beside the folder instead of inside it.
    EXPECT_FALSE(fs::exists(folder.string() + "\\screen_0.png")) << "no backslash joins folder and name";
}

TEST_F(ScreenshotTest, ANameThatWouldLeaveTheFolderIsRefused) {
    auto& s = shooter();
    for (const char* name : {"../escaped", "sub/dir", "..", "a\\b", ""}) {
        SCOPED_TRACE(name);
        s.OnTake(name);
        EXPECT_GT(world.logLinesContaining("is not a plain file name"), 0u);
    }
    EXPECT_FALSE(fs::exists(shots / "escaped.png"));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ScreenshotTest, AFolderOutsideTheScreenshotFolderIsRefusedAndNothingIsWrittenThere) {
    const fs::path outside = world.dataDir() / "outside";
    fs::create_directories(outside);
    // The path "link" has no dots and is not absolute, so its refusal has to come from finding out
    // where the link leads.
    fs::create_directory_symlink(outside, shots / "link");
    struct Case {
        std::string filePath;
        const char* logged;
    };
    // The third path starts inside: its first .. returns to the screenshots folder and its second
    // climbs out, so looking at the start of the path alone would not catch it.
    const Case cases[] = {{outside.string(), "it is absolute"},
                          {"../outside", "'..' climbs out of the folder"},
                          {"shots/../../outside", "'..' climbs out of the folder"},
                          {"link", "a link leads out of it"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filePath);
        const auto before = world.logLinesContaining(c.logged);
        shooter(c.filePath).OnTake("shot");
        EXPECT_EQ(world.logLinesContaining(c.logged), before + 1);
    }
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(world.logLinesContaining("screenshot shot refused: "), std::size(cases));
}

TEST_F(ScreenshotTest, AShotOfAnEarlierRunIsKeptAndTheNewOneTakesTheNextFreeName) {
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the shot. Their lengths, 15 and 7 bytes, tell later whether they were overwritten.
    std::ofstream(folder / "screen_0.png") << "an earlier shot";
    std::ofstream(folder / "screen_0_1.png") << "another";
    auto& s = shooter();
    s.oneShoot = true;
    world.step(2);
    EXPECT_EQ(fs::file_size(folder / "screen_0.png"), 15u) << "the earlier shot is kept";
    EXPECT_EQ(fs::file_size(folder / "screen_0_1.png"), 7u);
    // screen_0 and screen_0_1 are taken, so the suffix moves on to 2. A size above 100 bytes tells
    // an image from the short texts.
    EXPECT_GT(fs::file_size(folder / "screen_0_2.png"), 100u);
    EXPECT_EQ(s.count, 1);
}

TEST_F(ScreenshotTest, F12SavesNumberedShotsInTheDataFolderWithoutOverwriting) {
    auto* key = world.engine().get<engine::ScreenshotKey>();
    ASSERT_NE(key, nullptr) << "a window comes with the screenshot key";
    std::ofstream(shots / "screen_0.png") << "an earlier shot";
    key->keyChanged(engine::KeyCode::F12, true);
    world.step();
    // The release makes the next call a new press rather than the same key still held.
    key->keyChanged(engine::KeyCode::F12, false);
    key->keyChanged(engine::KeyCode::F12, true);
    world.step();
    EXPECT_GT(fs::file_size(shots / "screen_1.png"), 100u);
    EXPECT_GT(fs::file_size(shots / "screen_2.png"), 100u);
    EXPECT_EQ(fs::file_size(shots / "screen_0.png"), 15u) << "the earlier shot is kept";
}

// A world that reports a given platform.
class PlatformTest : public ::testing::Test {
protected:
    void startOn(RuntimePlatform platform) {
        // Ends the old world before the new one is built; assigning alone would have both alive
        // during construction.
        world.reset();
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
        o.platform = platform;
        world = std::make_unique<engine::TestWorld>(o);
    }
    engine::SceneObject& object(const char* name) { return world->emptyScene(name).createObject(name); }
    std::unique_ptr<engine::TestWorld> world;
};

TEST_F(PlatformTest, TogglesShowOnlyWhatIsListedForTheRunningPlatform) {
    struct Case {
        RuntimePlatform platform;
        bool phoneUi, tabletUi, editorUi;
    };
    for (const Case c : {Case{RuntimePlatform::Android, true, true, false},
                         Case{RuntimePlatform::WindowsEditor, false, false, true},
                         Case{RuntimePlatform::LinuxPlayer, false, false, false}}) {
        SCOPED_TRACE(engine::enumName(c.platform));
        startOn(c.platform);
        engine::SceneObject& phone = object("PhoneUi");
        engine::SceneObject& tablet = object("TabletUi");
        engine::SceneObject& editor = object("EditorUi");
        engine::SceneObject& holder = object("Toggles");
        // Kept inactive until the list is filled: the toggle does its work when the object wakes,
        // and no step follows before the checks.
        holder.setActive(false);
        auto& toggle = holder.addComponent<PlatformTogle>();
        // The tablet object is listed twice. On Android its first entry does not match and its
        // second does, so a miss must not override a hit.
        toggle.onOffList = {{RuntimePlatform::Android, &phone}, {RuntimePlatform::IPhonePlayer, &tablet},
                            {RuntimePlatform::Android, &tablet}, {RuntimePlatform::WindowsEditor, &editor}};
        holder.setActive(true);
        EXPECT_EQ(phone.activeSelf(), c.phoneUi);
        EXPECT_EQ(tablet.activeSelf(), c.tabletUi) << "listed for several platforms: on if any matches";
        EXPECT_EQ(editor.activeSelf(), c.editorUi);
    }
}

TEST_F(PlatformTest, LogoutButtonsFollowThePlatform) {
    struct Case {
        RuntimePlatform platform;
        bool byLogout, byAndroidSwitch, byIosSwitch;
    };
    for (const Case c : {Case{RuntimePlatform::Android, true, true, false},
                         Case{RuntimePlatform::IPhonePlayer, false, false, true},
                         Case{RuntimePlatform::WindowsEditor, true, false, false},
                         Case{RuntimePlatform::LinuxPlayer, false, false, false}}) {
        SCOPED_TRACE(engine::enumName(c.platform));
        startOn(c.platform);
        engine::SceneObject& a = object("A");
        engine::SceneObject& b = object("B");
        engine::SceneObject& i = object("I");
        object("Logout").addComponent<switchLogout>().logoutButton = &a;
        // Left at its default _platformSwitch, which is expected to show the button on Android
        // alone among these platforms.
        object("AndroidSwitch").addComponent<switchPlatformFunction>().logoutButton = &b;
        auto& ios = object("IosSwitch").addComponent<switchPlatformFunction>();
        ios._platformSwitch = platformSwitch::IOS_ON;
        ios.logoutButton = &i;
        world->step();
        EXPECT_EQ(a.activeSelf(), c.byLogout);
        EXPECT_EQ(b.activeSelf(), c.byAndroidSwitch);
        EXPECT_EQ(i.activeSelf(), c.byIosSwitch);
        EXPECT_GT(world->logLinesContaining(std::string("+++++++++++ ") + std::string(engine::enumName(c.platform))), 0u);
    }
}

TEST(ProbeScannerTest, ThreeProbesTwoHitsFourPoints) {
    engine::TestWorld::Options o;
    o.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
    engine::TestWorld world(o);
    engine::Scene& scene = world.emptyScene();
    engine::SceneObject& wall = scene.createObject("Wall");
    wall.transform().position({0, 0, 10});
    wall.addComponent<engine::BoxCollider>().size({20, 20, 1});
    engine::SceneObject& scanner = scene.createObject("Scanner");
    scanner.setActive(false);
    for (float y : {0.0f, 1.0f}) scene.createObject("Probe", &scanner).transform().localPosition({0, y, 0});
    engine::SceneObject& away = scene.createObject("Away", &scanner);
    away.transform().localEulerAngles({0, 180, 0}); // looks away from the wall
    auto& probe = scanner.addComponent<LazerProbeScaner>();
    probe.duplicateY = 3.0f;
    scanner.setActive(true);
    world.step();
    // The probe that looks away is collected too; it hits nothing and adds no points.
    ASSERT_EQ(probe.ScanProbs.size(), 3u);
    probe.ShotScan();
    ASSERT_EQ(probe.hitPoints.size(), 4u);
    // The wall is 1 deep around z = 10, so its near face is at 9.5. Each hit adds two points, one
    // 0.2 above it and one duplicateY, 3.0, above it: 0.2 and 3.0 for the probe at y = 0, then 1.2
    // and 4.0 for the one at y = 1.
    EXPECT_NEAR(probe.hitPoints[0].z, 9.5f, 1e-3f);
    EXPECT_NEAR(probe.hitPoints[0].y, 0.2f, 1e-3f);
    EXPECT_NEAR(probe.hitPoints[1].y, 3.0f, 1e-3f);
    EXPECT_NEAR(probe.hitPoints[2].y, 1.2f, 1e-3f);
    EXPECT_NEAR(probe.hitPoints[3].y, 4.0f, 1e-3f);
    probe.ShotScan();
    EXPECT_EQ(probe.hitPoints.size(), 8u) << "points accumulate";
}

} // namespace
