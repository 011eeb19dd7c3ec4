// Collision damage and the camera shake: hits on the vehicle's "COLL" collider count from a
// rounded relative speed of 8 (halves to even), are summed for the current vehicle and shake
// the camera for as many seconds as the hit's amount; hits elsewhere do nothing.
#include "GameWorld.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/CarDamage.h"

#include <glm/geometric.hpp>

#include <vector>

using namespace game;

namespace {

// Feeds hand-made collisions to the contact dispatcher and checks the running damage total, the
// damage event and the camera shake that follow. hit() builds one contact between a chosen
// collider of the car and the wall, so a test sets the relative velocity exactly, without
// simulating a crash. DamageEars records what the event announces. The total and the event are
// static, shared by all vehicles, so the tests set or reset them where earlier values would get in
// the way.
class DamageEars : public engine::Component {
public:
    std::vector<float> hits;
    void heard(float damage) { hits.push_back(damage); }
};

// A vehicle whose body carries a damage collider "COLL" and a bumper collider of another
// name, a wall to hit, and a camera under a rig with a shake on it.
class CollisionDamageTest : public game::testing::GameWorldTest {
protected:
    void SetUp() override {
        CarDamage::carDamage = 55.0f; // left over from an earlier vehicle
        car = &scene.createObject("Car");
        // A kinematic body is not moved by gravity or contacts, so the car stays put through the
        // longer runs.
        car->addComponent<engine::Rigidbody>().isKinematic(true);
        damage = &car->addComponent<CarDamage>();
        coll = &scene.createObject("COLL");
        coll->setParent(car);
        coll->addComponent<engine::BoxCollider>();
        bumper = &scene.createObject("BUMPER");
        bumper->setParent(car);
        bumper->addComponent<engine::BoxCollider>();
        wall = &scene.createObject("Wall");
        wall->addComponent<engine::BoxCollider>();
        engine::SceneObject& rig = scene.createObject("Rig");
        // The rig is off the origin, so the camera's local and world positions differ and a mix-up
        // of the two would show.
        rig.transform().position({10.0f, 0.0f, 0.0f});
        camera = &scene.createObject("Camera");
        camera->setParent(&rig);
        camera->transform().localPosition(rest);
        shake = &camera->addComponent<CameraShake>();
        ears = &scene.createObject("Ears").addComponent<DamageEars>();
        CarDamage::_OnDamage.attach(ears, &DamageEars::heard);
        // Gives the components their first frame, in which the vehicle resets the total and the
        // shake takes its rest position.
        world.step(1);
    }

    void hit(engine::SceneObject& collider, glm::vec3 relativeVelocity) const {
        // The first pair is the car's collider with its body, the second the wall, which has no
        // body; then come the single contact point with its normal and the relative velocity.
        const std::vector<engine::CollisionEntry> entries{
            {{&collider, car}, {wall, {}}, {{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f)}}, relativeVelocity}};
        engine::ContactDispatch::collisions(entries);
    }

    const glm::vec3 rest{0.0f, 1.5f, -4.0f};
    engine::Scene& scene = world.emptyScene();
    engine::SceneObject* car = nullptr;
    engine::SceneObject* coll = nullptr;
    engine::SceneObject* bumper = nullptr;
    engine::SceneObject* wall = nullptr;
    engine::SceneObject* camera = nullptr;
    CarDamage* damage = nullptr;
    CameraShake* shake = nullptr;
    DamageEars* ears = nullptr;
};

TEST_F(CollisionDamageTest, TheVehiclesFirstFrameStartsItsDamageAtZero) { EXPECT_EQ(CarDamage::carDamage, 0.0f); }

TEST_F(CollisionDamageTest, AHitCountsItsRelativeSpeedRoundedHalvesToEvenFromEight) {
    struct Case {
        glm::vec3 velocity;
        float amount; // 0: no hit
    };
    // Halves go to the even neighbour: 7.5 and 8.5 both become 8, and 9.5 becomes 10. 7.4 rounds
    // to 7 and stays below the limit, while 7.6 reaches it. Speed is the length of the whole
    // vector, so (6, 0, 8) counts as 10 and (-3, 4, 0) as 5.
    const Case cases[] = {
        {{7.4f, 0.0f, 0.0f}, 0.0f},  {{0.0f, 0.0f, -7.5f}, 8.0f}, {{7.6f, 0.0f, 0.0f}, 8.0f},
        {{0.0f, 8.5f, 0.0f}, 8.0f},  {{9.5f, 0.0f, 0.0f}, 10.0f}, {{6.0f, 0.0f, 8.0f}, 10.0f}, // a slanted hit
        {{-3.0f, 4.0f, 0.0f}, 0.0f}, {{0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        // The total adds up across hits, so it is cleared for each case to compare a single
        // amount.
        CarDamage::carDamage = 0.0f;
        ears->hits.clear();
        hit(*coll, c.velocity);
        const float speed = glm::length(c.velocity);
        EXPECT_EQ(CarDamage::carDamage, c.amount) << "speed " << speed;
        if (c.amount == 0.0f)
            EXPECT_TRUE(ears->hits.empty()) << "speed " << speed;
        else
            EXPECT_EQ(ears->hits, std::vector<float>{c.amount}) << "speed " << speed;
    }
}

TEST_F(CollisionDamageTest, HitsOnOtherCollidersOrWithoutContactsDoNothing) {
    // A speed of 20 is far above the limit, so it is the collider's name alone that keeps this hit
    // from counting.
    hit(*bumper, {0.0f, 0.0f, 20.0f});
    // The right collider and the same speed, but with an empty contact list.
    const std::vector<engine::CollisionEntry> noContacts{{{coll, car}, {wall, {}}, {}, {0.0f, 0.0f, 20.0f}}};
    engine::ContactDispatch::collisions(noContacts);
    EXPECT_EQ(CarDamage::carDamage, 0.0f);
    EXPECT_TRUE(ears->hits.empty());
    EXPECT_EQ(shake->shakeDuration, 0.0f);
}

TEST_F(CollisionDamageTest, HitsAreSummedAndTheLatestSetsTheShakeTime) {
    hit(*coll, {8.0f, 0.0f, 0.0f});
    world.step(1);
    hit(*coll, {0.0f, 0.0f, 12.0f});
    // The damage adds up, 8 + 12 = 20, while the shake time is simply set to the latest amount.
    EXPECT_EQ(CarDamage::carDamage, 20.0f);
    EXPECT_EQ(shake->shakeDuration, 12.0f) << "replaces the time left, does not add to it";
    hit(*coll, {0.0f, 8.0f, 0.0f});
    EXPECT_EQ(shake->shakeDuration, 8.0f) << "a smaller hit shortens it";
}

TEST_F(CollisionDamageTest, TheShakeJittersWithinItsRadiusRunsDownAndReturnsTheCameraToRest) {
    EXPECT_EQ(shake->originalPos, rest) << "the rest position is the local one";
    // Time runs down twice as fast, so a hit of 8 shakes for 4 seconds.
    shake->decreaseFactor = 2.0f;
    hit(*coll, {8.0f, 0.0f, 0.0f});
    bool moved = false;
    for (int frame = 0; frame < 10; ++frame) {
        world.step(1);
        const float offset = glm::length(camera->transform().localPosition() - rest);
        // The offset is measured from the rest position, so the jitter must not add up from frame
        // to frame.
        EXPECT_LE(offset, shake->shakeAmount + 1e-4f);
        moved = moved || offset > 1e-3f;
    }
    EXPECT_TRUE(moved);
    // At 1/60 s a frame, ten frames take off 10 / 60 * 2, about 0.33, and leave about 7.67.
    EXPECT_NEAR(shake->shakeDuration, 8.0f - 10 * engine::Time::deltaTime() * 2.0f, 1e-3f);

    // Ten frames have already passed, so 4 more seconds run past the end of the shake; the extra
    // step gives the camera a frame with no time left.
    world.stepSeconds(4.0f);
    world.step(1);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    // Compared exactly: the camera is put back at its rest, not left near it at the last jitter.
    EXPECT_EQ(camera->transform().localPosition(), rest);
}

TEST_F(CollisionDamageTest, ASecondVehicleStartsItsOwnTotal) {
    hit(*coll, {9.0f, 0.0f, 0.0f});
    ASSERT_EQ(CarDamage::carDamage, 9.0f);
    // The first vehicle is still in the scene; the newcomer's first frame alone resets the shared
    // total.
    scene.createObject("Respawned").addComponent<CarDamage>();
    world.step(1);
    EXPECT_EQ(CarDamage::carDamage, 0.0f);
}

TEST_F(CollisionDamageTest, EnablingTheShakeAgainTakesTheNewRestAndStillHearsHits) {
    shake->enabled(false);
    camera->transform().localPosition({0.0f, 2.0f, -6.0f});
    shake->enabled(true);
    // The rest is taken at the moment of enabling, with no step in between, so a camera must be in
    // its proper place before its shake is switched on.
    EXPECT_EQ(shake->originalPos, glm::vec3(0.0f, 2.0f, -6.0f));
    // The shake has been off and on again, so this hit shows that it listens once more.
    hit(*coll, {8.0f, 0.0f, 0.0f});
    EXPECT_EQ(shake->shakeDuration, 8.0f);
}

TEST_F(CollisionDamageTest, ACameraSwitchedOffMidShakeComesBackAtItsRest) {
    hit(*coll, {8.0f, 0.0f, 0.0f});
    world.step(3);
    ASSERT_NE(camera->transform().localPosition(), rest) << "shaking";
    camera->setActive(false); // the player switches to another camera
    camera->setActive(true);  // and back
    // Enabling takes the camera's current place as its rest. If it came back still displaced by
    // the jitter, that place would become the new rest and the camera would stay off its mark.
    EXPECT_EQ(shake->originalPos, rest);
    EXPECT_EQ(camera->transform().localPosition(), rest);
    world.step(3);
    EXPECT_EQ(camera->transform().localPosition(), rest) << "at rest, pinned there";
}

TEST_F(CollisionDamageTest, AShakenObjectRemovedIsLoggedOnceAndTheShakeTimeStillRunsDown) {
    engine::SceneObject& mount = scene.createObject("Mount");
    // Inactive until camTransform is set, so that the shake is enabled with the camera as its
    // target and not before.
    mount.setActive(false);
    auto& other = mount.addComponent<CameraShake>();
    other.camTransform = camera;
    mount.setActive(true);
    world.step(1);
    // This also removes the fixture's own shake, which sits on the camera, so `camera` and `shake`
    // must not be used below. The shake on Mount lives on and hears the hit.
    world.engine().destroy(*camera);
    hit(*coll, {8.0f, 0.0f, 0.0f});
    // Five frames pass without a target, yet the log line must appear once and the time must keep
    // falling.
    world.step(5);
    EXPECT_LT(other.shakeDuration, 8.0f);
    EXPECT_EQ(world.logLinesContaining("CameraShake on Mount: camTransform is not set"), 1u);
}

} // namespace
