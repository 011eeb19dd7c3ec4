// A reference that names nothing, or whose target was removed, skips only the work that needs
// it: the rest of the component's step still runs, and the gap is logged once, not every frame.
#include "GameWorld.h"
#include "VehicleScene.h"

#include "engine/physics/Rigidbody.h"
#include "game/util/PlatformTogle.h"
#include "game/util/switchLogout.h"
#include "game/util/switchPlatformFunction.h"
#include "game/vehicle/CarColorPalet.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarSoundSystem.h"
#include "game/vehicle/CenterDifferential.h"
#include "game/vehicle/Differential.h"
#include "game/vehicle/SuspensionSystem.h"
#include "packages/enginesound/EngineSound.h"
#include "packages/touchinput/TouchInputSystem.h"
#include "packages/wheels/WheelController.h"

#include <glm/geometric.hpp>

#include <functional>
#include <string>

using namespace game;
using packages::touchinput::Axis;

namespace {

// Runs a table of cases, each a small scene with one reference left unset or its target destroyed.
// A case's set-up builds the scene and returns a check, which run() calls after this many frames;
// the checks hold references into the scene, so they must run before the next restart. Besides the
// case's own check, run() counts log lines, and 60 frames are enough to tell a gap logged once
// from one logged each frame.
constexpr int kFrames = 60;

class MissingReferencesTest : public game::testing::GameWorldTest {
protected:
    // Sets a case up with one reference missing; returns the check of the work that must
    // still be done after kFrames frames.
    using SetUp = std::function<std::function<void()>()>;
    // One row of the table. Only one reference may be missing in a set-up, since run() also counts
    // the general wording of such messages and accepts just one.
    struct Case {
        const char* name;
        SetUp setUp;
        // The one line that must say what is missing.
        const char* logged;
    };

    // Valid only once run() has made the empty scene. The cases that load their scene from JSON
    // find their objects through the engine instead.
    engine::Scene& scene() { return *scene_; }
    // Makes a root object and places it in the world, so the positions in the cases can be
    // compared directly with the results.
    engine::SceneObject& object(const char* name, glm::vec3 at = glm::vec3(0.0f)) {
        engine::SceneObject& o = scene().createObject(name);
        o.transform().position(at);
        return o;
    }

    // The van of the vehicle scene, full throttle and full right lock held.
    CarController& drivenVan() {
        // The input system is added and the axes are held before the scene loads, so the van has
        // its input from its first frame on.
        world.engine().add<packages::touchinput::TouchInputSystem>();
        auto& input = *world.engine().get<packages::touchinput::TouchInputSystem>();
        input.direct().holdAxis(Axis::Horizontal, 1.0f);
        input.direct().holdAxis(Axis::Vertical, 1.0f);
        world.sceneFromJson(game::testing::vehicleScene());
        // One whole frame runs with everything in place, so what a case destroys afterwards is
        // taken from a vehicle that was already working.
        world.step();
        return *world.engine().findFirst<CarController>();
    }
    // Dereferences the wheel's controller, so it must not be asked for a wheel that the case has
    // destroyed.
    static wheels::WheelController& wheel(const CarController& van, std::size_t i) { return *van.wheels[i].wc; }

    // A van held in place with its controller and engine sound; fields of the sound driver as given.
    CarSoundSystem& soundedVan(const char* soundFields) {
        // The doubled braces are literal ones for the formatter, and the innermost pair takes the
        // given fields: "RC": "@Van/Engine" becomes {"RC": "@Van/Engine"}. Whichever reference the
        // caller leaves out is the one missing.
        world.sceneFromJson(fmt::format(R"({{"objects": [{{"name": "Van", "components": [
            {{"type": "Rigidbody", "fields": {{"isKinematic": true}}}}, {{"type": "BoxCollider"}},
            {{"type": "CarController"}}, {{"type": "CarSoundSystem", "fields": {{{}}}}}],
            "children": [{{"name": "Engine", "components": [{{"type": "EngineSound"}}]}}]}}]}})",
                                        soundFields));
        return *world.engine().findFirst<CarSoundSystem>();
    }

    // The order matters: restart, set up, step, then check. The log is read last, so that it
    // covers the set-up, the frames and whatever the check itself triggers.
    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        // The expected counts are per case, so each must start without the log lines, objects and
        // systems of the one before.
        world.restart();
        scene_ = &world.emptyScene();
        const std::function<void()> check = c.setUp();
        world.step(kFrames);
        check();
        EXPECT_EQ(world.logLinesContaining(c.logged), 1u) << c.logged;
        // Counts the wording shared by all such messages. Together with the line above, it means
        // that the one gap reported is the expected one.
        EXPECT_EQ(world.logLinesContaining("is not set or its target was removed"), 1u) << "nothing else is missing";
        // A callback that fails partway is logged as failed, and this catches one even where the
        // check itself would still pass.
        EXPECT_EQ(world.logLinesContaining("failed"), 0u) << "no callback lost the rest of its work";
    }

private:
    engine::Scene* scene_ = nullptr;
};

// Compares by distance, so small rounding in the transforms does not fail a case.
void expectNear(glm::vec3 actual, glm::vec3 expected) { EXPECT_LT(glm::distance(actual, expected), 1e-4f); }

TEST_F(MissingReferencesTest, TheRestOfTheWorkGoesOnAndTheGapIsLoggedOnce) {
    const Case cases[] = {
        {"a vehicle whose body was removed still drives its wheels",
         [this]() -> std::function<void()> {
             CarController& van = drivenVan();
             // Removes only the body component; the van, its controller and its wheels stay.
             world.engine().destroyImmediate(*van.rb.get());
             return [&van] {
                 EXPECT_FLOAT_EQ(wheel(van, 2).motorTorque(), 800.0f);
                 EXPECT_FLOAT_EQ(wheel(van, 3).motorTorque(), 800.0f);
                 // Full lock is 35 degrees for a standing vehicle, and with no body there is no
                 // speed to read.
                 EXPECT_FLOAT_EQ(wheel(van, 0).steerAngle(), 35.0f) << "without a body it counts as standing";
             };
         },
         "CarController on Van: rb is not set"},
        {"a vehicle that lost a wheel drives the others",
         [this]() -> std::function<void()> {
             CarController& van = drivenVan();
             // Destroys the whole wheel object, which leaves the controller's first wheel entry
             // without its target. The check therefore reads wheels 1 to 3 only.
             world.engine().destroyImmediate(*world.engine().findObject("Van/FL"));
             return [&van] {
                 EXPECT_FLOAT_EQ(wheel(van, 2).motorTorque(), 800.0f);
                 EXPECT_FLOAT_EQ(wheel(van, 3).motorTorque(), 800.0f);
                 // A lower bound instead of 35, because this van still has its body and may be
                 // moving by now.
                 EXPECT_GT(wheel(van, 1).steerAngle(), 20.0f);
                 EXPECT_GT(van.carRpm, 0.0f) << "the engine figure still follows the wheels";
             };
         },
         "CarController on Van: wheels[0].wc is not set"},
        {"a sound driver without its engine sound still works out the rpm",
         [this]() -> std::function<void()> {
             CarSoundSystem& sound = soundedVan(R"("CControl": "@Van")");
             // The figure is in thousands: 3.2 must come out as 3200 rpm, though there is no
             // engine sound to pass it on to.
             sound.CControl->carRpm = 3.2f;
             return [&sound] { EXPECT_FLOAT_EQ(sound.rpm, 3200.0f); };
         },
         "CarSoundSystem on Van: RC is not set"},
        {"a sound driver without its controller still winds the note down after the finish",
         [this]() -> std::function<void()> {
             CarSoundSystem& sound = soundedVan(R"("RC": "@Van/Engine")");
             sound.FinishDedect__OnFinishLine();
             // Set after the finish is signalled, so the frames that follow start from a known
             // 5000 and must bring it below 2500 without a controller to read.
             sound.RC->engineCurrentRPM = 5000.0f;
             return [&sound] { EXPECT_LT(sound.RC->engineCurrentRPM, 5000.0f * 0.5f); };
         },
         "CarSoundSystem on Van: CControl is not set"},
        {"an axle without its right end still goes to its left end",
         [this]() -> std::function<void()> {
             engine::SceneObject& axle = object("Axle");
             // Spring and housing are both given, which leaves the right end as the only gap. Axle
             // and spring are then expected at the left end, (1, 2, 3), instead of staying at the
             // origin.
             Differential& diff = axle.addComponent<Differential>();
             diff.LEFT = object("Left", {1, 2, 3});
             diff.SPRING = scene().createObject("Spring", &axle);
             diff.CENTER = scene().createObject("Housing", &axle);
             return [&axle] {
                 expectNear(axle.transform().position(), {1, 2, 3});
                 expectNear(axle.find("Spring")->transform().position(), {1, 2, 3});
             };
         },
         "Differential on Axle: RIGHT is not set"},
        {"a drive shaft without its model still turns to its end",
         [this]() -> std::function<void()> {
             engine::SceneObject& root = object("Shaft");
             CenterDifferential& shaft = root.addComponent<CenterDifferential>();
             shaft.ConnectPoint = object("Connect", {0, 1, 0});
             shaft.CENTER = object("Centre", {0, 1, 0});
             // From the centre (0, 1, 0) to this point is (2, 0, 0), which has the unit direction
             // (1, 0, 0) that the shaft must face.
             shaft.DIFF = object("Diff", {2, 1, 0});
             return [&root] {
                 expectNear(root.transform().position(), {0, 1, 0});
                 expectNear(root.transform().forward(), {1, 0, 0});
             };
         },
         "CenterDifferential on Shaft: SHAFT is not set"},
        {"a spring without its upper mount still goes to its connect point and its lower mount",
         [this]() -> std::function<void()> {
             engine::SceneObject& root = object("Coil");
             SuspensionSystem& coil = root.addComponent<SuspensionSystem>();
             coil.ConnectPoint = object("Mount", {0, 1, 0});
             // The lower mount lies half a unit under the connect point, so the check can tell the
             // spring's place, y 0.5, from that of its parent, y 1.
             coil.DOWN = object("Down", {0, 0.5f, 0});
             coil.SPRING = scene().createObject("Spring", &root);
             return [&root] {
                 expectNear(root.transform().position(), {0, 1, 0});
                 expectNear(root.find("Spring")->transform().position(), {0, 0.5f, 0});
             };
         },
         "SuspensionSystem on Coil: UP is not set"},
        {"paint without its body material still stores the choice",
         [this]() -> std::function<void()> {
             // The object's name matters: it forms the key Van_01_Color under which the choice is
             // stored.
             engine::SceneObject& van = object("Van_01");
             CarColorPalet& paint = van.addComponent<CarColorPalet>();
             // Two colours make index 1 a valid choice, so the missing material is all that stands
             // in the way.
             paint.ColorPalet = {{255, 0, 0, 255}, {0, 255, 0, 255}};
             return [this, &van, &paint] {
                 // Switching the van off and on and choosing again, five times over, gives the gap
                 // many chances to be logged; it must still appear once.
                 for (int i = 0; i < 5; ++i) {
                     van.setActive(false);
                     van.setActive(true);
                     EXPECT_NO_THROW(paint.GUICarColorButton__ChangeCarColor(1));
                 }
                 EXPECT_EQ(world.store().getInt("Van_01_Color"), 1);
             };
         },
         "CarColorPalet on Van_01: carBody is not set"},
        {"a platform toggle with an empty entry still switches the entries after it",
         [this]() -> std::function<void()> {
             engine::SceneObject& before = object("Before");
             engine::SceneObject& shown = object("Shown");
             engine::SceneObject& hidden = object("Hidden");
             engine::SceneObject& holder = object("Toggles");
             // Kept inactive while the list is filled, because the component acts on its list when
             // it wakes. On an active object it would wake with an empty one.
             holder.setActive(false);
             // The gap sits between filled entries, so both sides of it are tested. The run counts
             // as LinuxPlayer, so entries for that platform are switched on and the Android ones
             // off.
             holder.addComponent<PlatformTogle>().onOffList = {{engine::RuntimePlatform::Android, &before},
                                                               {engine::RuntimePlatform::LinuxPlayer, nullptr},
                                                               {engine::RuntimePlatform::LinuxPlayer, &shown},
                                                               {engine::RuntimePlatform::Android, &hidden}};
             holder.setActive(true);
             return [&] {
                 EXPECT_FALSE(before.activeSelf());
                 EXPECT_TRUE(shown.activeSelf());
                 EXPECT_FALSE(hidden.activeSelf());
             };
         },
         "PlatformTogle on Toggles: onOffList[1].targetObj is not set"},
        {"the logout switch without its button still says where it runs",
         [this]() -> std::function<void()> {
             object("Logout").addComponent<switchLogout>();
             // The platform line is the only visible work left without a button, so the log is
             // where it is checked.
             return [this] { EXPECT_EQ(world.logLinesContaining("+++++++++++ LinuxPlayer"), 1u); };
         },
         "switchLogout on Logout: logoutButton is not set"},
        {"the platform switch without its button",
         [this]() -> std::function<void()> {
             object("Switch").addComponent<switchPlatformFunction>();
             // There is no other work to check here, so the case rests on the log counts in run().
             return [] {};
         },
         "switchPlatformFunction on Switch: logoutButton is not set"},
    };
    for (const Case& c : cases) run(c);
}

} // namespace
