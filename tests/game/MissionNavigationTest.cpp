// The mission arrow: shown and aimed at the delivery point when a trailer is coupled,
// hidden on delivery and on any mission's cargo loss; a mission without a delivery point,
// a missing arrow or a removed point are logged once and the rest goes on.
#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/LoadItem.h"
#include "game/gameplay/MissionKit.h"
#include "game/gameplay/MissionNavigation.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace game;

namespace {

// The pointers are borrowed: the scene owns the objects, so they dangle once one of these is
// destroyed. The anonymous namespace keeps this type apart from the different Mission in
// MissionsTest.cpp; moved into a shared header, the two would clash.
struct Mission {
    engine::SceneObject* trailer = nullptr;
    Dorse* dorse = nullptr;
    engine::SceneObject* point = nullptr;
    engine::SceneObject* cargo = nullptr;
};

class MissionNavigationTest : public game::testing::GameWorldTest {
protected:
    void SetUp() override {
        ground = &scene.createObject("Ground");
        ground->tag("ground");
        ground->addComponent<engine::BoxCollider>();
        arrow = &scene.createObject("Arrow");
        arrow->transform().position({0.0f, 3.0f, 0.0f});
        // Switched on once its fields are set, as a loaded scene does.
        engine::SceneObject& holder = scene.createObject("Navigation");
        // Without switching the holder off first, the component would be enabled at the moment it
        // is added, while pointer is still null, and would start without its arrow.
        holder.setActive(false);
        navigation = &holder.addComponent<MissionNavigation>();
        navigation->pointer = arrow;
        holder.setActive(true);
        one = addMission(1, {40.0f, 0.0f, 0.0f});
        two = addMission(2, {0.0f, 0.0f, -30.0f});
        world.step(1);
    }

    // Builds one mission whose trailer, point and cargo are tied together by nothing but the same
    // missionID in their MissionKit. The bodies are kinematic, so stepping the world does not drop
    // or push them, and contacts come from deliver and touchGround.
    Mission addMission(int32_t id, glm::vec3 pointAt) {
        const std::string n = std::to_string(id);
        Mission m;
        m.trailer = &scene.createObject("Trailer" + n);
        m.trailer->addComponent<engine::Rigidbody>().isKinematic(true);
        m.trailer->addComponent<engine::BoxCollider>();
        m.trailer->addComponent<engine::HingeJoint>();
        m.trailer->addComponent<MissionKit>().missionID = id;
        m.point = &scene.createObject("Point" + n);
        m.point->tag("EndMissionPoint");
        m.point->transform().position(pointAt);
        m.point->addComponent<MissionKit>().missionID = id;
        m.dorse = &m.trailer->addComponent<Dorse>();
        m.dorse->finishTarget = m.point;
        m.cargo = &scene.createObject("Cargo" + n);
        m.cargo->addComponent<engine::Rigidbody>().isKinematic(true);
        m.cargo->addComponent<engine::BoxCollider>();
        m.cargo->addComponent<MissionKit>().missionID = id;
        m.cargo->addComponent<LoadItem>();
        return m;
    }

    // Hands the dispatcher a made-up trigger entry, so delivery needs no driving and no frame: its
    // effects can be checked on the next line. The trailer fills both slots of its side; the
    // point, which has no Rigidbody, leaves its second slot empty.
    static void deliver(const Mission& m) {
        const std::vector<engine::TriggerEntry> entries{{{m.trailer, m.trailer}, {m.point, {}}}};
        engine::ContactDispatch::triggers(entries);
    }
    void touchGround(engine::SceneObject& body) const {
        const std::vector<engine::CollisionEntry> entries{{{&body, &body}, {ground, {}}, {}, {}}};
        engine::ContactDispatch::collisions(entries);
    }
    // The angle (degrees) between the arrow's forward axis and the way to point.
    float aimError(const engine::SceneObject& point) const {
        // The point must not lie exactly at the arrow, as normalizing a zero vector gives no
        // usable direction. The arrow hangs at height 3 and the points lie at height 0, so a
        // correct aim also tilts down: for (40, 0, 0) by atan(3/40), about 4.3 degrees. An arrow
        // that stayed level would thus miss the tests' 0.5 degree limit.
        const glm::vec3 way = glm::normalize(point.transform().position() - arrow->transform().position());
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos
        // returns NaN; the clamp keeps a perfect aim at 0 degrees.
        return glm::degrees(std::acos(std::clamp(glm::dot(arrow->transform().forward(), way), -1.0f, 1.0f)));
    }

    // Taken from world, a member of the base fixture and so already built when this initializer
    // runs. SetUp runs later still and can rely on it.
    engine::Scene& scene = world.emptyScene();
    engine::SceneObject* ground = nullptr;
    engine::SceneObject* arrow = nullptr;
    MissionNavigation* navigation = nullptr;
    Mission one;
    Mission two;
};

TEST_F(MissionNavigationTest, CouplingShowsTheArrowAimedAtThatTrailersPointAndDeliveryHidesIt) {
    EXPECT_FALSE(arrow->activeSelf()) << "hidden until a mission starts";
    one.dorse->OnStartMission();
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_TRUE(navigation->enMission);
    EXPECT_EQ(navigation->target.get(), one.point);
    // The start sets target and visibility at once, but the turning is checked after a frame has
    // run.
    world.step(1);
    EXPECT_LT(aimError(*one.point), 0.5f);
    // The downward tilt alone leaves up.y at about 0.997, so the tolerance is there for roll: more
    // than roughly 25 degrees of it would fail.
    EXPECT_NEAR(arrow->transform().up().y, 1.0f, 0.1f) << "kept upright while aiming down at the point";

    // The arrow follows the point while it moves (a point on a moving platform, say).
    one.point->transform().position({-20.0f, 0.0f, 25.0f});
    world.step(1);
    EXPECT_LT(aimError(*one.point), 0.5f);

    deliver(one);
    // An assertion, so that a delivery that did not happen is reported as such and not as an arrow
    // that failed to hide.
    ASSERT_TRUE(one.dorse->onOff);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(navigation->enMission);
    EXPECT_EQ(navigation->target.get(), nullptr);
}

// Both starts fall in the same frame, without a delivery between them, so the later one has to
// replace a target that is still in use.
TEST_F(MissionNavigationTest, ALaterMissionStartRetargetsTheOneArrow) {
    one.dorse->OnStartMission();
    two.dorse->OnStartMission();
    world.step(1);
    EXPECT_EQ(navigation->target.get(), two.point);
    EXPECT_LT(aimError(*two.point), 0.5f);
}

TEST_F(MissionNavigationTest, CargoOfAMissionNotStartedTouchingTheGroundHidesTheRunningMissionsArrow) {
    one.dorse->OnStartMission();
    // The loss carries mission 2 while mission 1 is guided. The arrow reacts to it without
    // comparing ids, whereas the trailer does compare them and keeps its mission.
    touchGround(*two.cargo);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(navigation->enMission);
    EXPECT_FALSE(one.dorse->errorMission) << "the running mission itself goes on";

    // No longer guided, the arrow is not turned any more.
    const glm::quat before = arrow->transform().rotation();
    one.point->transform().position({0.0f, 0.0f, 50.0f});
    world.step(1);
    // Exact comparison works here because the rotation must be left untouched; a recomputed one
    // could differ in its last bits.
    EXPECT_EQ(arrow->transform().rotation(), before);
}

TEST_F(MissionNavigationTest, AMissionWithoutADeliveryPointHidesTheArrowAndSaysSoOnce) {
    // This first start still has its point and shows the arrow, so finding it hidden later proves
    // that the failed start hid it, not that it was hidden from the beginning.
    one.dorse->OnStartMission();
    one.dorse->finishTarget = nullptr;
    for (int start = 0; start < 2; ++start) {
        one.dorse->OnStartMission();
        world.step(1);
    }
    EXPECT_FALSE(arrow->activeSelf()) << "nothing to point at";
    EXPECT_FALSE(navigation->enMission);
    EXPECT_EQ(world.logLinesContaining("mission 1 has no delivery point"), 1u);

    two.dorse->OnStartMission();
    EXPECT_TRUE(arrow->activeSelf()) << "a mission with a point is guided again";
}

TEST_F(MissionNavigationTest, ADeliveryPointRemovedDuringTheMissionIsLoggedOnceAndTheArrowStaysPut) {
    one.dorse->OnStartMission();
    world.step(1);
    const glm::quat aimed = arrow->transform().rotation();
    // The raw pointer one.point is not to be used after this. The navigation's own target reads as
    // unset once the object is gone, which is what the logged message reports.
    world.engine().destroy(*one.point);
    // Three frames without a target give a repeated message the chance to show up; the count below
    // must still be 1.
    world.step(3);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(arrow->transform().rotation(), aimed);
    EXPECT_EQ(world.logLinesContaining("MissionNavigation on Navigation: target is not set"), 1u);
    two.dorse->OnStartMission();
    world.step(1);
    EXPECT_LT(aimError(*two.point), 0.5f);
}

TEST_F(MissionNavigationTest, WithoutAnArrowTheGuidanceStillFollowsTheMissions) {
    // A second navigation beside the fixture's, active from the start and with no pointer set.
    // Both hear the same missions, so the log check at the end filters by this object's name.
    engine::SceneObject& loneObject = scene.createObject("LoneNavigation");
    auto& lone = loneObject.addComponent<MissionNavigation>();
    world.step(1);
    one.dorse->OnStartMission();
    EXPECT_TRUE(lone.enMission);
    EXPECT_EQ(lone.target.get(), one.point);
    world.step(2);
    deliver(one);
    EXPECT_FALSE(lone.enMission);
    EXPECT_EQ(world.logLinesContaining("MissionNavigation on LoneNavigation"), 1u);
}

} // namespace

namespace {

// Kept apart from the fixture above, whose SetUp would add a navigation of its own and blur what
// the loaded level does.
class MissionNavigationSceneTest : public game::testing::GameWorldTest {};

TEST_F(MissionNavigationSceneTest, TheArrowOfALoadedLevelStartsHidden) {
    // The Arrow object is not marked inactive in the data, so it is the navigation that hides it
    // during the first frame. The empty log also shows that "@Arrow" was resolved, since a missing
    // pointer would have been reported.
    engine::Scene& level = world.sceneFromJson(R"({"objects": [
        {"name": "Arrow"},
        {"name": "Navigation", "components": [{"type": "MissionNavigation", "fields": {"pointer": "@Arrow"}}]}]})");
    world.step(1);
    engine::SceneObject* arrow = level.find("Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(world.logLinesContaining("MissionNavigation"), 0u);
}

} // namespace
