// Plays of the real gameplay scene as a player makes them: winning, running out of time,
// pausing, respawning, going on to the next level and switching cameras, through the buttons
// on the screen.
#include "GamePlaySession.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Resources.h"
#include "game/analytics/LevelProgressReport.h"
#include "game/cameras/CamSelecter.h"
#include "game/gameplay/CarDamage.h"
#include "game/gameplay/WinSoundClips.h"
#include "game/vehicle/CarSoundSystem.h"
#include "game/vehicle/CarColorPalet.h"
#include "packages/camkit/FollowCamera.h"

#include <glm/geometric.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace game;

namespace {

// The mode numbers that play stores as the selected game mode. They also appear in the store's
// unlock keys: career level 1 is "M0levelUnlocked1", time-trial level 1 "M1levelUnlocked1". Level
// numbers in these tests count from 1.
constexpr int32_t kCareer = 0;
constexpr int32_t kTimeTrial = 1;

// Stands in for the analytics manager: the levels reported complete, as "<mode><level>".
class CompletionReport : public LevelProgressReport {
public:
    std::vector<std::string> completed;
    void LevelStart(const std::string&, int32_t) override {}
    void LevelComplete(const std::string& mode, int32_t levelNo) override { completed.push_back(mode + std::to_string(levelNo)); }
    void LevelFail(const std::string&, int32_t) override {}
};

class GamePlaySessionTest : public game::testing::GamePlaySessionTest {
protected:
    // Looked up through the current vehicle at the time of the call, so after a respawn this is
    // the new vehicle's engine object. A vehicle must have been spawned.
    engine::SceneObject& engineSound() const { return vehicle()->getComponent<CarSoundSystem>()->RC->sceneObject(); }
    // Levels count from 1 but the table from 0, so level 1 reads entry 0. Level 0 would wrap round
    // to a huge index and make at() throw, as would a level past the end.
    int32_t reward(std::size_t level) const { return mode().LevelReward.at(level - 1); }
};

TEST_F(GamePlaySessionTest, WinningTheFirstCareerLevelPaysItsRewardRecordsItAndShowsTheWinPanel) {
    // Set before the scene loads so that the first frame already shows it. A balance other than
    // zero also tells a reward that is added from one that replaces the balance.
    world.store().setInt("coins", 40);
    play(kCareer, 1);
    ASSERT_NE(vehicle(), nullptr);
    EXPECT_EQ(text("Canvas/Hud/Info/LevelText"), "Level 1");
    EXPECT_EQ(text("Canvas/Hud/Info/ModeName"), "CareerMode");
    EXPECT_FALSE(active("Canvas/Hud/TimeCounter")) << "no countdown in a career level";
    EXPECT_EQ(text("Canvas/Hud/Coins/Amount"), "40");
    auto& report = world.emptyScene("Analytics").createObject("Report").addComponent<CompletionReport>();

    // moveIntoFinish runs three frames, about 0.05 s. The checks below then look at the win
    // routine in two stages: near 0.65 s the status is up and the panel is not, and near 2.65 s
    // the panel has replaced it.
    moveIntoFinish();
    EXPECT_TRUE(vehicle()->getComponent<engine::Rigidbody>()->isKinematic()) << "the finish stops the vehicle";
    engine::SceneObject* burst = scene->find("WinEffect (Clone)");
    ASSERT_NE(burst, nullptr) << "the win burst goes off at the finish";
    const float burstStart = burst->transform().position().y;
    world.stepSeconds(0.6f);
    EXPECT_TRUE(active("Canvas/WinnerStatus"));
    const auto* confetti = burst->getComponent<engine::ParticleSystem>();
    ASSERT_NE(confetti, nullptr);
    ASSERT_GT(confetti->particleCount(), 0);
    // Compares particles by height alone. The maximum of an empty range is undefined, which is why
    // the particle count is asserted first.
    const glm::vec3 highest = std::ranges::max(confetti->particles(), {}, [](const auto& p) { return p.position.y; }).position;
    EXPECT_GT(highest.y, burstStart + 0.5f) << "the confetti flies up";
    const auto& clips = WinSoundClips::instance->_windSoundClips;
    const std::string played = object("WinSounds").getComponent<engine::AudioSource>()->clip;
    EXPECT_NE(std::find(clips.begin(), clips.end(), played), clips.end()) << "a win sound plays: '" << played << "'";
    EXPECT_FALSE(active("Canvas/WinPanel"));

    world.stepSeconds(2.0f);
    EXPECT_TRUE(active("Canvas/WinPanel"));
    EXPECT_FALSE(active("Canvas/WinnerStatus"));
    EXPECT_EQ(coins(), 40 + reward(1));
    EXPECT_EQ(text("Canvas/Hud/Coins/Amount"), std::to_string(40 + reward(1))) << "the HUD shows the new balance";
    EXPECT_EQ(world.store().getInt("M0levelUnlocked1", 0), 1);
    ASSERT_EQ(outcomes("level_won"), 1u);
    EXPECT_EQ(world.trace("level_won")[0]["reward"], reward(1));
    EXPECT_FALSE(engineSound().activeSelf());
    EXPECT_EQ(report.completed, std::vector<std::string>{"M1_LS1"});
    world.stepSeconds(0.5f);
    EXPECT_EQ(scene->find("WinEffect (Clone)"), nullptr) << "the burst is short-lived";
}

TEST_F(GamePlaySessionTest, RunningOutTheClockEndsATimeTrialOnceShowsZeroAndPaysNothing) {
    play(kTimeTrial, 1);
    EXPECT_EQ(text("Canvas/Hud/Info/ModeName"), "TimeTrialMode");
    ASSERT_TRUE(active("Canvas/Hud/TimeCounter"));
    // The limits are indexed from 0, so level 1 has entry 0. The tolerance of 0.05 s leaves room
    // for the one frame play has run, about 0.017 s.
    EXPECT_NEAR(timeLeft(), object("Canvas/Hud/TimeCounter").getComponent<Timer>()->TimeToCompleteLevel.at(0), 0.05f)
        << "the level's limit, less the first frame";
    const int32_t before = coins();

    Timer::Instance->timeRemaining = 0.5f; // the last half second of the limit
    // Passes zero by 1.5 s, some 90 frames, so a loss raised again on later frames would show up
    // in the count, and a clock running below zero in the caption.
    world.stepSeconds(2.0f);
    EXPECT_EQ(outcomes("level_lost"), 1u);
    EXPECT_EQ(text("Canvas/Hud/TimeCounter/Time"), "00:00");
    EXPECT_TRUE(active("Canvas/GameOverPanel"));
    EXPECT_FALSE(active("Canvas/WinPanel"));
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(world.store().getInt("M1levelUnlocked1", 0), 0);
    EXPECT_FALSE(engineSound().activeSelf());
}

TEST_F(GamePlaySessionTest, EveryTimeTrialLevelCountsDownFromTheLimitItsRouteIsPlannedFor) {
    std::ifstream file(std::filesystem::path(HITCH_CONTENT_DIR) / "config" / "level_routes.json");
    const nlohmann::json routes = nlohmann::json::parse(file);
    play(kTimeTrial, 1);
    const auto levels = static_cast<int32_t>(mode().Levels.size());
    for (int32_t level = 1; level <= levels; ++level) {
        GameWorldTest::resetStatics();
        play(kTimeTrial, level);
        const std::string name = mode().Levels.at(static_cast<std::size_t>(level - 1))->name();
        const float limit = routes.at(name).at("timeLimit").get<float>();
        EXPECT_NEAR(timeLeft(), limit, 0.05f) << name;
        // The caption is rounded down to whole seconds. With a limit of 90 s, one frame leaves
        // 89.98 s: 89.98 / 60 floors to 1 and the remainder 29.98 to 29, giving "01:29", not
        // "01:30".
        const float shown = limit - 1.0f / 60.0f; // a frame into it
        EXPECT_EQ(text("Canvas/Hud/TimeCounter/Time"),
                  fmt::format("{:02}:{:02}", static_cast<int>(std::floor(shown / 60.0f)), static_cast<int>(std::floor(std::fmod(shown, 60.0f)))))
            << name;
    }
}

TEST_F(GamePlaySessionTest, TheClockRunningOutDuringTheWinRoutineShowsGameOverFirstAndStillTheWin) {
    play(kTimeTrial, 1);
    const int32_t before = coins();
    // One second puts the end of the clock inside the win routine, after the vehicle has touched
    // the finish but before the win is recorded. The loss does not cancel the routine: both
    // outcomes are traced, both panels end up shown and the reward is paid.
    Timer::Instance->timeRemaining = 1.0f;
    moveIntoFinish();
    world.stepSeconds(3.0f);
    const auto lost = world.trace("level_lost");
    const auto won = world.trace("level_won");
    ASSERT_EQ(lost.size(), 1u);
    ASSERT_EQ(won.size(), 1u);
    EXPECT_LT(lost[0]["frame"].get<int>(), won[0]["frame"].get<int>());
    EXPECT_TRUE(active("Canvas/GameOverPanel"));
    EXPECT_TRUE(active("Canvas/WinPanel"));
    EXPECT_EQ(coins(), before + reward(1));
}

TEST_F(GamePlaySessionTest, ThePauseAndResumeButtonsFreezeTheCountdownAndSilenceTheEngineUntilResumed) {
    play(kTimeTrial, 1);
    world.stepSeconds(0.5f);
    ASSERT_EQ(click("Canvas/Hud/Pause"), "");
    EXPECT_EQ(GameController::gameStatus(), GameStatus::Pause);
    EXPECT_TRUE(active("Canvas/PausePanel"));
    EXPECT_FALSE(active("Canvas/Hud")) << "the HUD's buttons are hidden while paused";
    EXPECT_FALSE(engineSound().activeSelf());
    // Compared exactly after the wait, so even a single frame's countdown while paused would fail.
    // The caption can still be read although the HUD is hidden, because lookup by path reaches
    // inactive objects.
    const float frozen = timeLeft();
    const std::string shown = text("Canvas/Hud/TimeCounter/Time");
    world.stepSeconds(1.5f);
    EXPECT_EQ(timeLeft(), frozen);
    EXPECT_EQ(text("Canvas/Hud/TimeCounter/Time"), shown);

    ASSERT_EQ(click("Canvas/PausePanel/Box/Resume"), "");
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame);
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_TRUE(active("Canvas/Hud")) << "resuming brings the HUD back, or the player could not pause again";
    EXPECT_TRUE(engineSound().activeSelf());
    world.stepSeconds(1.0f);
    EXPECT_LT(timeLeft(), frozen - 0.9f);
    EXPECT_EQ(click("Canvas/Hud/Pause"), "") << "and pause again";
}

TEST_F(GamePlaySessionTest, TheRespawnButtonPutsAFreshVehicleHigherInItsSavedPaint) {
    play(kCareer, 1);
    engine::SceneObject* first = vehicle();
    ASSERT_NE(first, nullptr);
    const std::string model = first->name();
    world.stepSeconds(0.5f); // settled on its springs
    const glm::vec3 stood = first->transform().position();
    auto* palette = first->getComponent<CarColorPalet>();
    // Written after the first vehicle has spawned, so it is the respawn that has to read it. The
    // key is the model's name followed by "_Color", and the value is an index into the palette.
    world.store().setInt(model + "_Color", 2);

    ASSERT_EQ(click("Canvas/Hud/Respawn"), "");
    engine::SceneObject* second = vehicle();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->name(), model);
    EXPECT_LT(glm::distance(second->transform().position(), stood + glm::vec3(0.0f, LevelCarLoader::kRespawnLift, 0.0f)), 1e-3f);
    const engine::Material* body = second->getComponent<CarColorPalet>()->carBody.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->color("_Color"), palette->ColorPalet.at(2).toColor());
    EXPECT_EQ(object("CamKit").getComponent<packages::camkit::FollowCamera>()->target.get(), second);
}

TEST_F(GamePlaySessionTest, RespawningDuringTheWinRoutineEndsItWithoutAWin) {
    play(kCareer, 1);
    const int32_t before = coins();
    moveIntoFinish();
    // About 0.25 s into the routine, well before the reward. The 3 s after the click run past the
    // point near 2.65 s where the win would have been paid, so a routine that outlived the respawn
    // would be caught.
    world.stepSeconds(0.2f);
    ASSERT_EQ(click("Canvas/Hud/Respawn"), "");
    world.stepSeconds(3.0f);
    EXPECT_EQ(outcomes("level_won"), 0u);
    EXPECT_FALSE(active("Canvas/WinPanel"));
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame) << "the level goes on";
}

TEST_F(GamePlaySessionTest, NextOnTheWinPanelGoesToTheFollowingLevelAndWrapsAfterTheLast) {
    play(kCareer, 1);
    const auto levels = static_cast<int32_t>(mode().Levels.size());
    ASSERT_GE(levels, 2);
    struct Case {
        int32_t from;
        int32_t to;
    };
    // One ordinary step and the wrap: with five levels, say, 1 leads to 2 and 5 leads back to 1.
    // With a single level both cases would start from level 1 and expect different results, hence
    // the check above.
    for (const Case c : {Case{1, 2}, Case{levels, 1}}) {
        GameWorldTest::resetStatics();
        play(kCareer, c.from);
        moveIntoFinish();
        world.stepSeconds(2.6f);
        ASSERT_EQ(click("Canvas/WinPanel/Box/Next"), "") << "from level " << c.from;
        EXPECT_EQ(ApplicationController::SelectedLevel, c.to) << "from level " << c.from;
        EXPECT_EQ(DataController::lastSelectedLevel(), c.to);
        // Counted after the click, so the wait is for a new request made while time runs, and
        // requests from earlier are left out.
        const std::size_t requests = world.trace("scene_load_requested").size();
        ASSERT_TRUE(world.stepUntil([&] { return world.trace("scene_load_requested").size() > requests; }, 3.0f));
        EXPECT_EQ(world.trace("scene_load_requested").back()["scene"], "GamePlay");
        world.step(2);
    }
}

TEST_F(GamePlaySessionTest, TheCameraButtonCyclesTheCamerasAndStoresEachChoice) {
    play(kCareer, 1);
    const auto& cams = object("CamKit").getComponent<CamSelecter>()->camList;
    ASSERT_EQ(cams.size(), 3u);
    // Gives the index of the one active camera, -1 if none is active and -2 if several are. With
    // cameras 0 and 2 on, found goes from -1 to 0 and then to -2, and a further active camera
    // leaves it there.
    const auto shown = [&] {
        int found = -1;
        for (std::size_t i = 0; i < cams.size(); ++i)
            if (cams[i] && cams[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    };
    EXPECT_EQ(shown(), 0);
    for (const int expected : {1, 2, 0}) {
        ASSERT_EQ(click("Canvas/Hud/Camera"), "");
        world.step(2);
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(world.store().getInt(CamSelecter::kStoreKey, -1), expected);
        if (expected == 1) {
            EXPECT_EQ(object("CamKit").getComponent<CamSelecter>()->camList[1]->parent(), vehicle()->find("CAR_BONNET"))
                << "the bonnet camera rides on the vehicle";
        }
    }
}

TEST_F(GamePlaySessionTest, AHardHitShakesTheChaseCameraBrieflyAndItSettlesBackOnTheRig) {
    play(kCareer, 1);
    const engine::SceneObject& camera = object("CamKit/Main Camera");
    CarDamage::_OnDamage.raise(CarDamage::kLeastDamage); // the least hit that counts
    world.stepSeconds(0.2f);
    // The camera's place on its rig is local zero, so the length of its local position is how far
    // the shake has moved it.
    const float offset = glm::length(camera.transform().localPosition());
    EXPECT_GT(offset, 0.0f) << "it shakes";
    EXPECT_LE(offset, 0.5f) << "within a radius a driver can still steer by";
    world.stepSeconds(3.0f);
    EXPECT_EQ(camera.transform().localPosition(), glm::vec3(0.0f)) << "back in its place within seconds";
}

TEST_F(GamePlaySessionTest, TheBonnetCameraMovesToTheRespawnedVehicleWhetherShownOrNot) {
    // Camera 1 is the bonnet camera. One click shows it, a second goes on to camera 2 and hides
    // it, so the respawn happens once with it active and once without.
    for (const bool shownAtRespawn : {true, false}) {
        GameWorldTest::resetStatics();
        play(kCareer, 1);
        ASSERT_EQ(click("Canvas/Hud/Camera"), ""); // the bonnet camera, which mounts on the vehicle
        world.step(2);
        if (!shownAtRespawn) {
            ASSERT_EQ(click("Canvas/Hud/Camera"), "");
        }
        ASSERT_EQ(click("Canvas/Hud/Respawn"), "");
        world.step(2);
        // The camera hangs under the vehicle that is replaced, so it has to be moved off before
        // that vehicle goes, or this reference would be empty.
        const engine::Ref<engine::SceneObject>& bonnetCamera = object("CamKit").getComponent<CamSelecter>()->camList[1];
        ASSERT_NE(bonnetCamera.get(), nullptr) << "it did not go with the old vehicle (shown: " << shownAtRespawn << ")";
        EXPECT_EQ(bonnetCamera->parent(), vehicle()->find("CAR_BONNET"));
        EXPECT_EQ(bonnetCamera->activeSelf(), shownAtRespawn);
        if (!shownAtRespawn) {
            ASSERT_EQ(click("Canvas/Hud/Camera"), "");
            ASSERT_EQ(click("Canvas/Hud/Camera"), "");
            EXPECT_TRUE(bonnetCamera->activeInHierarchy()) << "cycling back shows it on the new vehicle";
        }
    }
}

TEST_F(GamePlaySessionTest, CouplingAndDeliveringTheFirstTrailerParksItInItsBayWithTheArrowLeadingThere) {
    std::ifstream file(std::filesystem::path(HITCH_CONTENT_DIR) / "config" / "level_routes.json");
    // The route's entries are used in order: 0 and 1 couple the trailer, 2 and 3 haul it to the
    // bay, 4 drives to the finish. Skipping one would leave the next starting from the wrong
    // place.
    const nlohmann::json route = nlohmann::json::parse(file).at("Career_01").at("route");
    play(kCareer, 1);
    const std::string trailer = "World/Career_01/Missions/Trailer_1";
    const std::string bay = "World/Career_01/Missions/Delivery_1";
    ASSERT_NE(scene->find(trailer + "/CONNECTOR"), nullptr);
    EXPECT_FALSE(active("CamKit/Arrow")) << "no arrow before a mission";

    // Reverse the pin under the trailer's connector, as the route does.
    ASSERT_EQ(run({route.at(0), route.at(1)}), "");
    ASSERT_EQ(outcomes("mission_start"), 1u);
    EXPECT_EQ(world.trace("mission_start")[0]["trailer"], trailer);
    EXPECT_EQ(scene->find(trailer + "/CONNECTOR"), nullptr) << "the connector goes once it has coupled";
    ASSERT_TRUE(active("CamKit/Arrow"));
    const glm::vec3 arrow = object("CamKit/Arrow").transform().position();
    const glm::vec3 toBay = object(bay).transform().position() - arrow;
    // A dot product above 0.99 allows the arrow about 8 degrees off the line to the bay.
    EXPECT_GT(glm::dot(object("CamKit/Arrow").transform().forward(), glm::normalize(toBay)), 0.99f) << "it points at the bay";

    // Haul it to the bay.
    ASSERT_EQ(run({route.at(2), route.at(3)}), "");
    const auto delivered = world.trace("mission_delivered");
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]["point"], bay);
    EXPECT_FALSE(active("CamKit/Arrow")) << "delivered: nothing to lead to";
    EXPECT_EQ(GameController::gameStatus(), GameStatus::InGame) << "a delivery does not end the level";

    // The tractor drives on to the finish; the trailer stays parked where it was delivered.
    const glm::vec3 parked = object(trailer).transform().position();
    const glm::vec3 tractorAtBay = vehicle()->transform().position();
    // A single value in braces may be read as a copy of that value instead of a list of one, so
    // the array is spelled out.
    ASSERT_EQ(run(nlohmann::json::array({route.at(4)})), "");
    EXPECT_GT(glm::distance(vehicle()->transform().position(), tractorAtBay), 20.0f);
    // The tractor has gone more than 20 units by now; a trailer still coupled would have gone with
    // it.
    EXPECT_LT(glm::distance(object(trailer).transform().position(), parked), 0.3f);
}

} // namespace
