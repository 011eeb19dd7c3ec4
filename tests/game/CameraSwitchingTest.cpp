// In-game cameras: the selecter shows exactly one camera and cycles in list order, storing
// the choice under "CAM"; the camera button announces a change; the bonnet camera mounts on
// "CAR_BONNET"; the follow camera trails its target with exponential smoothing.
#include "GameWorld.h"

#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "game/cameras/BonnetCam.h"
#include "game/cameras/CamSelectButton.h"
#include "game/cameras/CamSelecter.h"
#include "game/cameras/myFollowCam.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

using namespace game;

namespace {

// Builds small camera scenes, calls the components directly or steps the world, then checks which
// objects are active, where they sit and what was stored or logged. In the selecter tests,
// selecter() fills `cams` and camList in the same order, so a position found by shown() can be
// compared with camIndex. The other tests cover a click event with a listener, a camera that
// becomes a child of another object, and a follower driven for one physics step. The last test
// loads the same components from JSON, where references are given by object name.
class CameraSwitchingTest : public game::testing::GameWorldTest {
protected:
    // A selecter over count cameras, switched on once its fields are set, as a loaded scene does.
    CamSelecter& selecter(int count, int32_t index = 0, const std::vector<bool>& startActive = {}) {
        // The holder stays inactive while the component is added and its list and index are filled
        // in. Switched on earlier, the selecter could run its first frame on an empty list.
        engine::SceneObject& holder = scene.createObject("Cameras");
        holder.setActive(false);
        auto& s = holder.addComponent<CamSelecter>();
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            engine::SceneObject& cam = scene.createObject("Cam" + std::to_string(i));
            // Cameras past the end of startActive start active. With the default empty list all of
            // them are on, so the selecter's first frame has to switch the others off.
            cam.setActive(i < startActive.size() ? startActive[i] : true);
            cams.push_back(&cam);
            s.camList.emplace_back(&cam);
        }
        s.camIndex = index;
        holder.setActive(true);
        world.step(1);
        return s;
    }
    // The index of the one active camera, -1 when none or several are.
    int shown() const {
        int found = -1;
        for (std::size_t i = 0; i < cams.size(); ++i) {
            if (!cams[i]->activeSelf()) continue;
            // A second active camera gives -1, the same answer as none, so a test expecting an
            // index fails in both cases.
            if (found != -1) return -1;
            found = static_cast<int>(i);
        }
        return found;
    }
    // The default of -1 tells "nothing stored" apart from a stored choice of camera 0.
    int32_t stored() { return world.store().getInt(CamSelecter::kStoreKey, -1); }

    engine::Scene& scene = world.emptyScene();
    std::vector<engine::SceneObject*> cams;
};

TEST_F(CameraSwitchingTest, PressesCycleThroughTheCamerasInListOrderAndStoreEachChoice) {
    CamSelecter& s = selecter(3);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(stored(), -1) << "the first frame stores nothing";
    // From camera 0 of three the presses give 1, then 2, then wrap to 0, and the fourth shows that
    // cycling goes on after the wrap.
    for (int expected : {1, 2, 0, 1}) {
        s.NextCam();
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(s.camIndex, expected);
        EXPECT_EQ(stored(), expected);
    }
    EXPECT_EQ(world.logLinesContaining("CamSelecter"), 0u) << "a well-formed list cycles without faults";
}

TEST_F(CameraSwitchingTest, OneCameraStaysShownAndStoresZero) {
    CamSelecter& s = selecter(1);
    // With one camera the next index wraps straight back to 0. The press still counts as a choice,
    // so 0 is stored where -1 was read before.
    s.NextCam();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(stored(), 0);
}

TEST_F(CameraSwitchingTest, TheFirstFrameLeavesOnlyTheConfiguredCameraActive) {
    // Cameras 0 and 3 start on and the configured camera 2 starts off, so the first frame must
    // both switch off and switch on.
    selecter(4, 2, {true, false, false, true});
    EXPECT_EQ(shown(), 2);
}

TEST_F(CameraSwitchingTest, AStoredChoiceDoesNotDecideTheStartingCamera) {
    // The stored 2 is a valid index for three cameras, so it is not passed over for being out of
    // range.
    world.store().setInt(CamSelecter::kStoreKey, 2);
    selecter(3, 1);
    EXPECT_EQ(shown(), 1);
}

TEST_F(CameraSwitchingTest, AnIndexOutsideTheListFallsBackToTheFirstCameraAndSaysSoOnce) {
    CamSelecter& s = selecter(3, 7);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(s.camIndex, 0);
    EXPECT_EQ(world.logLinesContaining("camIndex 7 is outside the 3 cameras"), 1u);
    // The press moves on from the corrected index 0, not from 7, and so shows camera 1.
    s.NextCam();
    EXPECT_EQ(shown(), 1);
}

TEST_F(CameraSwitchingTest, ARemovedCameraIsSkippedAndLoggedOnceWhileTheOthersCycle) {
    CamSelecter& s = selecter(3);
    world.engine().destroy(*cams[1]);
    world.step(1);
    // Drops the pointer to the destroyed object. From here cams[1] is the former Cam2, while the
    // selecter's own list still has three slots.
    cams.erase(cams.begin() + 1);
    for (int press = 0; press < 3; ++press) s.NextCam(); // 1 (gone), 2, 0
    // Three presses end at 0 because the empty slot 1 uses up a press of its own; if it were
    // stepped over, the third press would reach camera 2.
    EXPECT_EQ(s.camIndex, 0);
    EXPECT_TRUE(cams[0]->activeSelf());
    EXPECT_FALSE(cams[1]->activeSelf());
    EXPECT_EQ(world.logLinesContaining("CamSelecter on Cameras: camList[1] is not set"), 1u);
}

TEST_F(CameraSwitchingTest, AnEmptyListShowsNothingStoresNothingAndSaysSoOnce) {
    CamSelecter& s = selecter(0);
    s.NextCam();
    s.NextCam();
    EXPECT_EQ(stored(), -1);
    EXPECT_EQ(world.logLinesContaining("CamSelecter on Cameras: there is no camera"), 1u);
}

class ChangeCamEars : public engine::Component {
public:
    int heard = 0;
    void onChange() { ++heard; }
};

TEST_F(CameraSwitchingTest, TheCameraButtonAnnouncesEachClickToItsListeners) {
    auto& button = scene.createObject("CamButton").addComponent<CamSelectButton>();
    button.OnClick(); // nobody listens: nothing happens
    auto& ears = scene.createObject("Ears").addComponent<ChangeCamEars>();
    // The event is reached through the class, not through this button, so a listener needs no
    // reference to the button. It also outlives the objects of one test, which is why the listener
    // is detached again below.
    CamSelectButton::_ChangeCam.attach(&ears, &ChangeCamEars::onChange);
    button.OnClick();
    button.OnClick();
    EXPECT_EQ(ears.heard, 2);
    CamSelectButton::_ChangeCam.detach(&ears, &ChangeCamEars::onChange);
    button.OnClick();
    EXPECT_EQ(ears.heard, 2);
}

TEST_F(CameraSwitchingTest, TheBonnetCameraMountsOnTheBonnetWhenItIsFirstShown) {
    engine::SceneObject& car = scene.createObject("Car");
    // The car is away from the origin and the bonnet is both offset and turned, so the camera
    // cannot match the bonnet's place and direction by chance.
    car.transform().position({5.0f, 0.0f, 3.0f});
    engine::SceneObject& bonnet = scene.createObject("CAR_BONNET");
    bonnet.setParent(&car);
    bonnet.transform().localPosition({0.0f, 1.2f, 1.5f});
    bonnet.transform().localEulerAngles({0.0f, 30.0f, 0.0f});
    engine::SceneObject& cam = scene.createObject("BonnetCamera");
    cam.transform().position({-9.0f, 4.0f, 0.0f});
    // Switched off before the component is added, so that the step below passes without the camera
    // ever having been shown.
    cam.setActive(false);
    auto& bonnetCam = cam.addComponent<BonnetCam>();
    world.step(1);
    EXPECT_EQ(cam.parent(), nullptr) << "not before it is first shown";

    cam.setActive(true);
    world.step(1);
    EXPECT_EQ(cam.parent(), &bonnet);
    EXPECT_EQ(bonnetCam.target.get(), &bonnet);
    EXPECT_EQ(cam.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_LT(glm::length(cam.transform().position() - bonnet.transform().position()), 1e-4f);
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.9999
    // allows about 0.8 degrees. A camera that ignored the bonnet's 30 degree turn would give about
    // 0.87.
    EXPECT_GT(glm::dot(cam.transform().forward(), bonnet.transform().forward()), 0.9999f);

    // No step runs after the car moves: the camera follows through the parent chain, not through
    // an update of its own.
    car.transform().position({20.0f, 0.0f, 3.0f});
    EXPECT_LT(glm::length(cam.transform().position() - bonnet.transform().position()), 1e-4f) << "moves with the bonnet";
}

TEST_F(CameraSwitchingTest, ABonnetCameraWithoutABonnetStaysUnattachedAndSaysSoOnce) {
    engine::SceneObject& cam = scene.createObject("BonnetCamera");
    cam.transform().position({-9.0f, 4.0f, 0.0f});
    cam.addComponent<BonnetCam>();
    world.step(3);
    EXPECT_EQ(cam.parent(), nullptr);
    EXPECT_EQ(cam.transform().position(), glm::vec3(-9.0f, 4.0f, 0.0f));
    EXPECT_EQ(world.logLinesContaining("there is no CAR_BONNET"), 1u);
}

TEST_F(CameraSwitchingTest, TheFollowCameraClosesThePartOfTheGapItsRateGivesEachPhysicsStep) {
    struct Case {
        float speed;
        float share; // of the gap closed in one step
    };
    const float dt = engine::Time::fixedDeltaTime();
    // The share is speed times dt, held between 0 and 1. If dt is 0.02, speed 10 closes 0.2 of the
    // gap and speed 50 all of it; speed 1000 would give 20 and is held to 1, so the camera does
    // not overshoot, and -5 is held to 0, so it does not back away.
    const Case cases[] = {{0.0f, 0.0f}, {10.0f, 10.0f * dt}, {1.0f / dt, 1.0f}, {1000.0f, 1.0f}, {-5.0f, 0.0f}};
    engine::SceneObject& followed = scene.createObject("Followed");
    followed.transform().position({10.0f, 2.0f, -4.0f});
    for (const Case& c : cases) {
        engine::SceneObject& cam = scene.createObject("Follower");
        cam.transform().eulerAngles({0.0f, 45.0f, 0.0f});
        auto& follow = cam.addComponent<myFollowCam>();
        follow.target = &followed;
        follow.speed = c.speed;
        // Called directly so that exactly one physics step is measured, whatever the frame time.
        follow.fixedUpdate();
        // The follower starts at the origin, so the gap is the target's whole position: a share of
        // 0.2 puts it at (2, 0.4, -0.8).
        const glm::vec3 expected = followed.transform().position() * c.share;
        EXPECT_LT(glm::length(cam.transform().position() - expected), 1e-4f) << "speed " << c.speed;
        EXPECT_NEAR(cam.transform().eulerAngles().y, 45.0f, 1e-3f) << "only the position follows";
        world.engine().destroy(cam);
    }
}

TEST_F(CameraSwitchingTest, TheFollowCameraWithoutATargetStaysWhereItIs) {
    engine::SceneObject& cam = scene.createObject("Follower");
    cam.transform().position({1.0f, 2.0f, 3.0f});
    cam.addComponent<myFollowCam>().speed = 5.0f;
    world.stepSeconds(1.0f);
    EXPECT_EQ(cam.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

} // namespace

namespace {

TEST_F(CameraSwitchingTest, ALevelsCamerasLoadFromTheSceneByTheirNames) {
    // The bonnet camera is saved inactive, yet the selecter refers to it by name, so references
    // must resolve to inactive objects too. The bonnet is a child of the car and has to be found
    // by its name alone.
    engine::Scene& level = world.sceneFromJson(R"({"objects": [
        {"name": "Car", "children": [{"name": "CAR_BONNET"}]},
        {"name": "Follow", "components": [{"type": "myFollowCam", "fields": {"target": "@Car", "speed": 4}}]},
        {"name": "Bonnet", "active": false, "components": [{"type": "BonnetCam"}]},
        {"name": "Switch", "components": [
            {"type": "CamSelecter", "fields": {"camList": ["@Follow", "@Bonnet"], "camIndex": 0}},
            {"type": "CamSelectButton"}]}]})",
                        "Level");
    world.step(1);
    engine::SceneObject* bonnetCam = level.find("Bonnet");
    ASSERT_NE(bonnetCam, nullptr);
    EXPECT_FALSE(bonnetCam->activeSelf());
    EXPECT_EQ(bonnetCam->parent(), nullptr) << "mounted only once it is first shown";
    // The press moves from index 0 to 1 and activates the bonnet camera; the step after it gives
    // that camera the first frame in which it mounts.
    world.engine().findFirst<CamSelecter>()->NextCam();
    world.step(1);
    EXPECT_TRUE(bonnetCam->activeSelf());
    EXPECT_EQ(bonnetCam->parent(), world.engine().findObject("Car/CAR_BONNET"));
    // The selecter logs "is not set" for an empty camera slot, so a count of zero shows that the
    // names in camList were resolved.
    EXPECT_EQ(world.logLinesContaining("is not set"), 0u);
}

} // namespace
