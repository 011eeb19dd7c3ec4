// Garage tuning: live apply of the four values to every wheel, storage per model, defaults.
#include "GameWorld.h"
#include "VehicleScene.h"

#include "game/vehicle/MechanicTuning.h"
#include "game/vehicle/radiusChanger.h"
#include "packages/wheels/WheelController.h"

#include <functional>
#include <limits>

using namespace game;

namespace {

// Loads a van from JSON with a tuning component, changes the component's values and reads the
// outcome back from the wheels and the store. The values are fractions that the component scales
// into radii, lengths and forces, and a changed value reaches the wheels on the next world step.
// Storing is a separate act, through saving or resetting, and the next van with the same KEY picks
// the stored values up. NaN and infinity serve the cases in which a value must be refused before
// it reaches a wheel.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Radius 0.3 + 0.2 t, spring 0.2 + 0.2 t, force 30000 + 20000 t, offset 0.1 t.
constexpr const char* kTuning = R"({"type": "MechanicTuning", "fields": {
    "MDefault": {"KEY": "Van", "wheelRadius": 0.5, "springLength": 0.5, "springStrength": 0.5, "wheelOfset": 0},
    "Wc": ["@Van/FL#WheelController", "@Van/FR#WheelController", "@Van/RL#WheelController", "@Van/RR#WheelController"],
    "minRadius": 0.3, "maxRadius": 0.2, "minSpringLength": 0.2, "maxSpringLength": 0.2,
    "minSpringStrength": 30000, "maxSpringStrength": 20000, "maxOffset": 0.1}})";

// The radius changer on all four wheels: radius 0.3 + 0.2 t, spring 0.2 + t, force (t + 1.25) 20000.
constexpr const char* kChanger = R"({"type": "radiusChanger", "fields": {
    "Wc": ["@Van/FL#WheelController", "@Van/FR#WheelController", "@Van/RL#WheelController", "@Van/RR#WheelController"],
    "wheelRadius": 0.5, "minRadius": 0.3, "maxRadius": 0.2, "springLength": 0.1, "minSpringLength": 0.2,
    "springStrength": 0.5, "minSpringStrength": 20000, "maxOffset": 0.1}})";

class TuningTest : public game::testing::GameWorldTest {
protected:
    // What a wheel shows of the tuning.
    struct WheelState {
        float radius, springLength, springMaxForce, rimOffset;
        // Compares the floats exactly, so a wheel that was handed even a slightly different value
        // counts as changed.
        bool operator==(const WheelState&) const = default;
    };
    // The tuning component of the new vehicle, when it has one.
    MechanicTuning* load(const std::string& components = kTuning) {
        // The counter gives each scene a fresh name. Loading again points van and tuning at the
        // newest vehicle, so a reference kept from an earlier load() belongs to the earlier one.
        engine::Scene& scene =
            world.sceneFromJson(game::testing::vehicleScene("", 0.0f, 0.8f, components), "Van" + std::to_string(++made));
        van = scene.find("Van");
        // Null when the vehicle carries a radiusChanger instead; such tests fetch that component
        // from van themselves.
        tuning = van->getComponent<MechanicTuning>();
        return tuning;
    }
    wheels::WheelController& wheel(const char* name) const {
        return *van->find(name)->getComponent<wheels::WheelController>();
    }
    WheelState state(const char* name) const {
        const wheels::WheelController& w = wheel(name);
        return {w.radius(), w.springLength(), w.springMaxForce(), w.rimOffset()};
    }
    engine::SceneObject* van = nullptr;
    MechanicTuning* tuning = nullptr;
    int made = 0;
};

TEST_F(TuningTest, AnUntunedModelShowsItsDefaultsAndStoresNothing) {
    load();
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        SCOPED_TRACE(name);
        // The default fraction 0.5 gives 0.3 + 0.2 x 0.5 = 0.4 for the radius, 0.2 + 0.2 x 0.5 =
        // 0.3 for the spring and 30000 + 20000 x 0.5 = 40000 for the force.
        EXPECT_FLOAT_EQ(wheel(name).radius(), 0.4f);
        EXPECT_FLOAT_EQ(wheel(name).springLength(), 0.3f);
        EXPECT_FLOAT_EQ(wheel(name).springMaxForce(), 40000.0f);
        EXPECT_FLOAT_EQ(wheel(name).rimOffset(), 0.0f);
    }
    EXPECT_EQ(van->find("FL/Tyre")->transform().localScale(), glm::vec3(0.4f));
    EXPECT_FLOAT_EQ(tuning->CurrentRadius(), 0.4f);
    for (const char* key : {"VanwheelRadius", "VanspringLength", "VanspringStrength", "VanwheelOfset"})
        EXPECT_FALSE(world.store().hasKey(key)) << key;
}

TEST_F(TuningTest, AChangeAppliesOnlyTheValueThatChangedInTheNextFrame) {
    MechanicTuning& t = *load();
    // A marker that the tuning does not produce here: if the force were applied again it would
    // become 40000 and the marker would be lost.
    wheel("FL").springMaxForce(12345.0f); // as if the package had set it
    t.wheelOfset = 1.0f;
    t.springStrength = 0.9f;
    t.springStrength = 0.5f; // back before the frame: nothing to apply
    world.step();
    EXPECT_FLOAT_EQ(wheel("RR").rimOffset(), 0.1f);
    EXPECT_FLOAT_EQ(wheel("FL").springMaxForce(), 12345.0f) << "an unchanged value is not applied again";
    EXPECT_FLOAT_EQ(wheel("FL").radius(), 0.4f);

    t.wheelRadius = 1.0f;
    world.step();
    EXPECT_FLOAT_EQ(wheel("RL").radius(), 0.5f);
    EXPECT_EQ(van->find("FL/Tyre")->transform().localScale(), glm::vec3(0.5f));
    // tempRadius remembers the last applied fraction, 1.0, and not the radius of 0.5 that came
    // from it.
    EXPECT_FLOAT_EQ(t.tempRadius, 1.0f);
}

TEST_F(TuningTest, SaveStoresTheValuesAndTheNextVehicleOfTheModelWearsThem) {
    MechanicTuning& t = *load();
    t.wheelRadius = 1.0f;
    t.springLength = 0.0f;
    t.SaveSetting();
    EXPECT_FLOAT_EQ(world.store().getFloat("VanwheelRadius"), 1.0f);
    EXPECT_FLOAT_EQ(world.store().getFloat("VanspringLength"), 0.0f);
    // The new van starts from the stored fractions: radius 0.3 + 0.2 x 1 = 0.5, and spring 0.2 +
    // 0.2 x 0 = 0.2. A stored 0 has to count as a value and not as a missing key.
    load();
    EXPECT_FLOAT_EQ(wheel("FR").radius(), 0.5f) << "another model with the same KEY shares the tuning";
    EXPECT_FLOAT_EQ(wheel("FR").springLength(), 0.2f);
}

TEST_F(TuningTest, ResetStoresTheDefaultsAtOnceAndTheWheelsFollowNextFrame) {
    MechanicTuning& t = *load();
    t.wheelRadius = 1.0f;
    world.step();
    t.SetDefaults();
    // The store holds the default fraction 0.5, while the 0.5 checked on the wheel below is the
    // radius left from fraction 1.0.
    EXPECT_FLOAT_EQ(world.store().getFloat("VanwheelRadius"), 0.5f);
    EXPECT_FLOAT_EQ(world.store().getFloat("VanwheelOfset"), 0.0f);
    EXPECT_FLOAT_EQ(wheel("FL").radius(), 0.5f) << "not before the next frame";
    world.step();
    EXPECT_FLOAT_EQ(wheel("FL").radius(), 0.4f);
}

TEST_F(TuningTest, TheLighterChangerStoresNothingAndLeavesTheSpringForceUntilItChanges) {
    (void)load(R"({"type": "radiusChanger", "fields": {
        "Wc": ["@Van/FL#WheelController", "@Van/FR#WheelController"],
        "wheelRadius": 1, "minRadius": 0.3, "maxRadius": 0.2, "springLength": 0.1, "minSpringLength": 0.2,
        "springStrength": 0.5, "minSpringStrength": 20000, "wheelOfset": 0.5, "maxOffset": 0.1}})");
    auto& changer = *van->getComponent<radiusChanger>();
    EXPECT_FLOAT_EQ(wheel("FL").radius(), 0.5f);
    EXPECT_FLOAT_EQ(wheel("FL").springLength(), 0.3f) << "min + value, no scale";
    EXPECT_FLOAT_EQ(wheel("FL").rimOffset(), 0.05f);
    EXPECT_FLOAT_EQ(wheel("FL").springMaxForce(), 40000.0f) << "the package's own until springStrength changes";
    EXPECT_FLOAT_EQ(wheel("RL").radius(), 0.35f) << "a wheel not in its list is left alone";
    // Changing the value makes the changer work out a force: (0.75 + 1.25) x 20000 = 40000.
    changer.springStrength = 0.75f;
    world.step();
    EXPECT_FLOAT_EQ(wheel("FR").springMaxForce(), 40000.0f);
    EXPECT_TRUE(world.store().values().empty());
}

TEST_F(TuningTest, AValueTheWheelsCannotTakeIsRefusedOnceAndTheWheelsKeepTheirs) {
    struct Case {
        const char* name;
        const char* component;
        // Spoils one value of the vehicle's tuning after it was created.
        std::function<void()> spoil;
        const char* refused;
    };
    const Case cases[] = {
        {"radius not a number", kTuning, [this] { tuning->wheelRadius = kNaN; }, "refused a tyre radius of nan"},
        {"radius below 0", kTuning, [this] {
             // The radius becomes -1 + 0.2 x 0 = -1. wheelRadius has to move as well, from 0.5 to
             // 0, because a change of that value is what makes the component apply it.
             tuning->minRadius = -1.0f;
             tuning->wheelRadius = 0.0f;
         },
         "refused a tyre radius of -1"},
        {"spring length infinite", kTuning, [this] { tuning->springLength = kInfinity; },
         "refused a spring length of inf"},
        {"spring strength infinite", kTuning, [this] { tuning->springStrength = -kInfinity; },
         "refused a spring force of -inf"},
        {"offset not a number", kTuning, [this] { tuning->wheelOfset = kNaN; }, "refused a rim offset of nan"},
        {"defaults not a number", kTuning, [this] {
             // Resetting brings the spoilt default into the live value, so this covers a bad
             // number that arrives without wheelRadius being set directly.
             tuning->MDefault.wheelRadius = kNaN;
             tuning->SetDefaults();
         },
         "refused a tyre radius of nan"},
        {"the changer's spring strength not a number", kChanger,
         [this] { van->getComponent<radiusChanger>()->springStrength = kNaN; }, "refused a spring force of nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that the log counts below start from zero.
        world.restart();
        load(c.component);
        const WheelState before = state("FL");
        const glm::vec3 tyre = van->find("FL/Tyre")->transform().localScale();
        c.spoil();
        // Thirty frames pass with the bad value still in place, yet one log line is expected. NaN
        // is unequal even to itself, so a plain comparison with the last applied value would see a
        // change on every frame and report it again.
        world.step(30);
        for (const char* name : {"FL", "FR", "RL", "RR"}) EXPECT_EQ(state(name), before) << name;
        EXPECT_EQ(van->find("FL/Tyre")->transform().localScale(), tyre);
        EXPECT_EQ(world.logLinesContaining(c.refused), 1u) << c.refused;
        EXPECT_EQ(world.logLinesContaining("refused a"), 1u) << "no wheel was handed the value to refuse";
    }
}

TEST_F(TuningTest, AfterARefusedValueTheNextGoodOneIsApplied) {
    MechanicTuning& t = *load();
    t.wheelRadius = kNaN;
    world.step();
    EXPECT_FLOAT_EQ(t.tempRadius, 0.5f) << "a refused value was not applied";
    t.wheelRadius = 1.0f;
    world.step();
    EXPECT_FLOAT_EQ(wheel("RL").radius(), 0.5f);
    EXPECT_EQ(van->find("FL/Tyre")->transform().localScale(), glm::vec3(0.5f));
}

} // namespace
