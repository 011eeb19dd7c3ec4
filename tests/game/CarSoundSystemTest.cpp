// The engine-sound driver: the controller's figure to rpm, the finish-line wind-down and the
// garage's silence.
#include "GameWorld.h"

#include "engine/physics/ContactDispatch.h"
#include "game/gameplay/FinishDedect.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarSoundSystem.h"
#include "packages/enginesound/EngineSound.h"

using namespace game;

namespace {

// Each test loads a van that carries both the controller and the sound driver, writes carRpm by
// hand, steps the world and reads what reached the engine sound. sent() gives the value on the
// EngineSound component, while sound->rpm is the driver's own figure; the two agree while driving
// and part after the finish line. load() must come first, since it sets `sound` and runs the first
// frame.
class CarSoundSystemTest : public game::testing::GameWorldTest {
protected:
    void load(bool garage = false) {
        // The finish mask 256 is 1 << 8, the bit of the van's layer 8, so the finish accepts the
        // van. Doubled braces are literal ones for fmt.
        world.sceneFromJson(fmt::format(R"({{"objects": [
            {{"name": "Van", "layer": 8, "components": [
               {{"type": "CarController", "fields": {{"garageMode": {}}}}},
               {{"type": "CarSoundSystem", "fields": {{"CControl": "@Van", "RC": "@Van/Engine"}}}}],
             "children": [{{"name": "Engine", "components": [{{"type": "EngineSound"}}]}}]}},
            {{"name": "Finish", "components": [{{"type": "FinishDedect", "fields": {{"mask": 256}}}}]}}]}})",
                                        garage));
        sound = world.engine().findFirst<CarSoundSystem>();
        ASSERT_NE(sound, nullptr);
        world.step();
    }
    float sent() const { return sound->RC->engineCurrentRPM; }

    CarSoundSystem* sound = nullptr;
};

TEST_F(CarSoundSystemTest, TheFigureBecomesRpmClampedBetweenIdleAndMaximum) {
    load();
    EXPECT_EQ(CarSoundSystem::instance.get(), sound);
    struct Case {
        float figure, rpm;
    };
    // The rpm is 1000 times the figure without its sign, held between 900 and 7000: 0.5 gives 500
    // and is raised to 900, -3.2 gives 3200, and 7.5 is cut to 7000.
    for (const Case c : {Case{0, 900}, Case{0.5f, 900}, Case{3.2f, 3200}, Case{-3.2f, 3200}, Case{7.5f, 7000}}) {
        SCOPED_TRACE(c.figure);
        sound->CControl->carRpm = c.figure;
        world.step();
        EXPECT_FLOAT_EQ(sent(), c.rpm);
        EXPECT_FLOAT_EQ(sound->rpm, c.rpm);
    }
}

TEST_F(CarSoundSystemTest, AfterTheFinishLineTheRpmFallsAndNeverRisesAgain) {
    load();
    sound->CControl->carRpm = 5.0f;
    world.step();
    // The crossing is handed to the dispatcher directly, so the van does not have to drive through
    // the finish.
    const std::vector<engine::TriggerEntry> crossing{
        {{&sound->sceneObject(), &sound->sceneObject()}, {world.engine().findObject("Finish"), {}}}};
    engine::ContactDispatch::triggers(crossing);
    EXPECT_FALSE(sound->en);
    float last = sent();
    for (int frame = 0; frame < 30; ++frame) {
        sound->CControl->carRpm = 6.5f; // still driving hard
        world.step();
        EXPECT_LT(sent(), last);
        // A frame of 1/60 s takes a sixtieth of the current value, so 5000 falls to about 4916.7
        // and each later drop is a little smaller.
        EXPECT_NEAR(sent(), last * (1.0f - 1.0f / 60.0f), 1e-2f);
        last = sent();
    }
    EXPECT_FLOAT_EQ(sound->rpm, 5000.0f) << "the driving rpm is left as it was";
}

TEST_F(CarSoundSystemTest, AGarageVehicleKeepsItsEngineSoundOff) {
    load(true);
    EXPECT_FALSE(sound->RC->sceneObject().activeSelf());
    sound->RC->sceneObject().setActive(true);
    world.step();
    EXPECT_FALSE(sound->RC->sceneObject().activeSelf()) << "switched off again every frame";
}

TEST_F(CarSoundSystemTest, WhileTheSoundObjectIsOffTheRpmIsStillWritten) {
    load();
    sound->RC->sceneObject().setActive(false);
    sound->CControl->carRpm = 2.0f;
    world.step();
    EXPECT_FLOAT_EQ(sent(), 2000.0f);
}

} // namespace
