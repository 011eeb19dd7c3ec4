// Trailer missions: a cargo loss fails only its own mission, delivery parks a trailer at its
// own point once, mission starts settle cargo and release bonus loads, the pin couples a
// trailer once; references left unset are logged once and the rest goes on.
#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/BonusLoad.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/JointConnector.h"
#include "game/gameplay/JointPin.h"
#include "game/gameplay/LoadItem.h"
#include "game/gameplay/MissionKit.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

using namespace game;

namespace {

// Hears every mission event and keeps what it was told.
class MissionEars : public engine::Component {
public:
    std::vector<int32_t> starts;
    // Runs parallel to starts: the same index belongs to the same event. An entry is null when the
    // trailer had no delivery point.
    std::vector<engine::SceneObject*> startTargets;
    std::vector<MissionKit*> finishes;
    std::vector<MissionKit*> losses;
    int bonuses = 0;
    int bonusLoadsGrounded = 0;

    void onStart(int32_t id, engine::SceneObject* target) {
        starts.push_back(id);
        startTargets.push_back(target);
    }
    void onFinish(MissionKit* kit) { finishes.push_back(kit); }
    void onLoss(MissionKit* kit) { losses.push_back(kit); }
    void onBonus() { ++bonuses; }
    void onBonusGrounded() { ++bonusLoadsGrounded; }
};

// One mission's parts: the trailer with its flags, its delivery point and one cargo item.
struct Mission {
    engine::SceneObject* trailer = nullptr;
    Dorse* dorse = nullptr;
    engine::HingeJoint* hinge = nullptr;
    engine::SceneObject* startFlag = nullptr;
    engine::SceneObject* finishFlag = nullptr;
    engine::SceneObject* point = nullptr;
    engine::SceneObject* cargo = nullptr;
    engine::Rigidbody* cargoBody = nullptr;
};

class MissionsTest : public game::testing::GameWorldTest {
protected:
    // The events are static members of their classes, so one listener hears both trailers, and
    // each test must look at the recorded ids or kits to tell the missions apart. The ears are
    // attached before any mission exists, so nothing is missed.
    void SetUp() override {
        ears = &scene.createObject("Ears").addComponent<MissionEars>();
        Dorse::_Mission_OnStart.attach(ears, &MissionEars::onStart);
        Dorse::_Mission_OnFinish.attach(ears, &MissionEars::onFinish);
        LoadItem::_OnErrorMission.attach(ears, &MissionEars::onLoss);
        Dorse::_OnSuccesBonus.attach(ears, &MissionEars::onBonus);
        BonusLoad::_OnErrorBonus.attach(ears, &MissionEars::onBonusGrounded);
        ground = &scene.createObject("Ground");
        ground->tag("ground");
        ground->addComponent<engine::BoxCollider>();
        bonusPoint = &scene.createObject("BonusPoint");
        bonusPoint->tag("EndBonusPoint");
        one = addMission(1, 0.0f);
        two = addMission(2, 20.0f);
        world.step(1); // the trailers have had their first frame, the bodies are built
    }

    // Builds a complete mission standing at x. The trailer hangs at height 5 and its cargo at 7,
    // both kinematic, so neither falls onto the ground by itself and contacts come from enter and
    // touchGround. useGravity can still be switched and read on a kinematic body, which the
    // settling tests depend on.
    Mission addMission(int32_t id, float x) {
        Mission m;
        const std::string n = std::to_string(id);
        m.trailer = &scene.createObject("Trailer" + n);
        m.trailer->transform().position({x, 5.0f, 0.0f});
        m.trailer->addComponent<engine::Rigidbody>().isKinematic(true);
        m.trailer->addComponent<engine::BoxCollider>();
        m.hinge = &m.trailer->addComponent<engine::HingeJoint>();
        m.trailer->addComponent<MissionKit>().missionID = id;
        m.startFlag = &scene.createObject("StartFlag" + n);
        m.finishFlag = &scene.createObject("FinishFlag" + n);
        m.point = &scene.createObject("Point" + n);
        m.point->tag("EndMissionPoint");
        m.point->addComponent<MissionKit>().missionID = id;
        // Added after the hinge and the MissionKit are in place. Its references are filled in
        // afterwards, before SetUp runs the first frame.
        m.dorse = &m.trailer->addComponent<Dorse>();
        m.dorse->startFlag = m.startFlag;
        m.dorse->finishFlag = m.finishFlag;
        m.dorse->finishTarget = m.point;
        m.cargo = &scene.createObject("Cargo" + n);
        m.cargo->transform().position({x, 7.0f, 0.0f});
        m.cargoBody = &m.cargo->addComponent<engine::Rigidbody>();
        m.cargoBody->isKinematic(true);
        m.cargo->addComponent<engine::BoxCollider>();
        m.cargo->addComponent<MissionKit>().missionID = id;
        m.cargo->addComponent<LoadItem>();
        return m;
    }

    // Reports mover entering volume straight to the dispatcher, with no overlap and no physics
    // step needed; handlers have run when it returns. That is why even objects without a collider,
    // such as the bonus point, can be entered.
    static void enter(engine::SceneObject& mover, engine::SceneObject& volume) {
        const std::vector<engine::TriggerEntry> entries{{{&mover, &mover}, {&volume, {}}}};
        engine::ContactDispatch::triggers(entries);
    }
    // The collision counterpart of enter, with the ground as the other side. The entry's last two
    // members stay empty. Calling it repeatedly stands for an item bouncing.
    void touchGround(engine::SceneObject& body) const {
        const std::vector<engine::CollisionEntry> entries{{{&body, &body}, {ground, {}}, {}, {}}};
        engine::ContactDispatch::collisions(entries);
    }
    std::size_t logged(const std::string& text) const { return world.logLinesContaining(text); }

    engine::Scene& scene = world.emptyScene();
    MissionEars* ears = nullptr;
    engine::SceneObject* ground = nullptr;
    engine::SceneObject* bonusPoint = nullptr;
    Mission one;
    Mission two;
};

TEST_F(MissionsTest, ACargoLossFailsOnlyItsOwnMissionAndOnlyOnce) {
    // Mission 2's trailer is coupled to something first, so that there is a connection to be torn.
    two.hinge->connectedBody(one.trailer->getComponent<engine::Rigidbody>());
    // Three bounces of an item resting on the ground before its mission has started.
    for (int bounce = 0; bounce < 3; ++bounce) touchGround(*two.cargo);
    // Must stop the test on failure, because the next line reads losses[0].
    ASSERT_EQ(ears->losses.size(), 1u) << "an item reports the ground once";
    EXPECT_EQ(ears->losses[0], two.cargo->getComponent<MissionKit>());
    EXPECT_TRUE(two.cargo->getComponent<LoadItem>()->coll);
    EXPECT_TRUE(two.dorse->errorMission);
    // Asks the trailer again instead of using two.hinge, which still holds the address of the
    // removed joint and must not be followed from here on.
    EXPECT_EQ(two.trailer->getComponent<engine::HingeJoint>(), nullptr) << "the trailer is torn loose";
    EXPECT_FALSE(one.dorse->errorMission);
    EXPECT_EQ(one.trailer->getComponent<engine::HingeJoint>(), one.hinge);

    // A second item of the failed mission changes nothing.
    engine::SceneObject& second = scene.createObject("Cargo2b");
    second.addComponent<engine::Rigidbody>().isKinematic(true);
    second.addComponent<engine::BoxCollider>();
    second.addComponent<MissionKit>().missionID = 2;
    second.addComponent<LoadItem>();
    touchGround(second);
    EXPECT_EQ(ears->losses.size(), 2u);
    EXPECT_TRUE(two.dorse->errorMission);
    EXPECT_FALSE(one.dorse->errorMission);
    const auto lost = world.trace("cargo_lost");
    ASSERT_EQ(lost.size(), 2u) << "once per item";
    EXPECT_EQ(lost[0]["missionID"], 2);
    EXPECT_EQ(lost[0]["item"], "Cargo2");
}

TEST_F(MissionsTest, ATrailerIsDeliveredOnceAndOnlyAtItsOwnPoint) {
    // An uncoupled hinge has a null connectedBody anyway, so without this connection the parking
    // check further down would pass even if delivery did nothing.
    one.hinge->connectedBody(two.trailer->getComponent<engine::Rigidbody>());
    enter(*one.trailer, *two.point);
    EXPECT_FALSE(one.dorse->onOff) << "another mission's point";
    EXPECT_TRUE(two.finishFlag->activeSelf()) << "nor does it touch the other mission";
    EXPECT_TRUE(ears->finishes.empty());

    enter(*one.trailer, *one.point);
    EXPECT_TRUE(one.dorse->onOff);
    EXPECT_FALSE(one.finishFlag->activeSelf());
    EXPECT_EQ(one.hinge->connectedBody(), nullptr) << "parked: held to the world where it stands";
    ASSERT_EQ(ears->finishes.size(), 1u);
    EXPECT_EQ(ears->finishes[0], one.trailer->getComponent<MissionKit>());

    // Shown again by hand: were the second entry to run the delivery again, the flag would go off
    // and the last check would catch it.
    one.finishFlag->setActive(true);
    enter(*one.trailer, *one.point);
    EXPECT_EQ(ears->finishes.size(), 1u) << "entering it again does nothing";
    EXPECT_TRUE(one.finishFlag->activeSelf());
    const auto delivered = world.trace("mission_delivered");
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]["missionID"], 1);
    EXPECT_EQ(delivered[0]["point"], "Point1");

    // onOff is already set here, and it shields the trailer: the loss neither marks the mission
    // failed nor removes the hinge. The next test covers the opposite order, where the failure
    // comes first and blocks delivery.
    touchGround(*one.cargo);
    EXPECT_FALSE(one.dorse->errorMission) << "a delivered trailer ignores cargo losses";
    EXPECT_EQ(one.trailer->getComponent<engine::HingeJoint>(), one.hinge);
}

TEST_F(MissionsTest, AFailedTrailerIsNotDelivered) {
    touchGround(*one.cargo);
    ASSERT_TRUE(one.dorse->errorMission);
    enter(*one.trailer, *one.point);
    EXPECT_FALSE(one.dorse->onOff);
    EXPECT_TRUE(ears->finishes.empty());
    EXPECT_TRUE(one.finishFlag->activeSelf());
}

TEST_F(MissionsTest, EveryEntryOfABonusPointCountsAlsoAfterDelivery) {
    enter(*one.trailer, *bonusPoint);
    enter(*one.trailer, *bonusPoint);
    // Delivery in between two bonus entries: two before it and one after it give the 3 expected.
    // Unlike the delivery point, a bonus point does not look at onOff.
    enter(*one.trailer, *one.point);
    enter(*one.trailer, *bonusPoint);
    EXPECT_EQ(ears->bonuses, 3);
    enter(*one.trailer, *ground);
    EXPECT_EQ(ears->bonuses, 3) << "other volumes count nothing";
}

TEST_F(MissionsTest, AMissionStartSettlesOnlyItsOwnCargo) {
    one.dorse->OnStartMission();
    ASSERT_EQ(ears->starts, std::vector<int32_t>{1});
    EXPECT_EQ(ears->startTargets[0], one.point);
    const auto started = world.trace("mission_start");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["missionID"], 1);
    EXPECT_EQ(started[0]["trailer"], "Trailer1");
    EXPECT_FALSE(one.startFlag->activeSelf());
    EXPECT_TRUE(two.startFlag->activeSelf());
    EXPECT_FALSE(one.cargoBody->useGravity()) << "held while the trailer is snapped onto the pin";
    EXPECT_TRUE(two.cargoBody->useGravity()) << "another mission's cargo stays as it was";

    // Puts the centre of mass off its automatic value, so there is something for the settling to
    // undo.
    one.cargoBody->centerOfMass({0.0f, 0.3f, 0.0f});
    // The two steps bracket the 0.15 s delay: after 0.1 s gravity must still be off, after 0.2 s
    // it must be back.
    world.stepSeconds(0.1f);
    EXPECT_FALSE(one.cargoBody->useGravity());
    world.stepSeconds(0.1f);
    EXPECT_TRUE(one.cargoBody->useGravity()) << "back on 0.15 s later";
    EXPECT_TRUE(one.cargoBody->automaticCenterOfMass()) << "the centre of mass comes from the colliders again";
}

TEST_F(MissionsTest, ABonusLoadIsReleasedByAnyMissionAndReportsEveryGroundContact) {
    engine::SceneObject& load = scene.createObject("Bonus");
    auto& body = load.addComponent<engine::Rigidbody>();
    // The load starts in the opposite of the released state, kinematic, without gravity and with a
    // centre set by hand, so that each of the three checks after the start can fail.
    body.isKinematic(true);
    body.useGravity(false);
    body.centerOfMass({0.0f, 0.5f, 0.0f});
    load.addComponent<engine::BoxCollider>();
    load.addComponent<BonusLoad>();

    // The load has no MissionKit, hence no id to match; mission 2 serves as well as mission 1
    // would.
    two.dorse->OnStartMission();
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
    EXPECT_TRUE(body.automaticCenterOfMass());
    EXPECT_EQ(logged("Connect"), 1u);

    // In contrast to a LoadItem, which goes quiet after its first contact, two contacts here count
    // as 2.
    touchGround(load);
    touchGround(load);
    EXPECT_EQ(ears->bonusLoadsGrounded, 2);

    load.getComponent<BonusLoad>()->enabled(false);
    // Undoes the earlier release, otherwise the last check could not tell whether the second
    // mission start had released the load again.
    body.isKinematic(true);
    one.dorse->OnStartMission();
    EXPECT_TRUE(body.isKinematic()) << "a disabled bonus load no longer listens";
}

TEST_F(MissionsTest, ATrailerWithoutItsReferencesStillStartsItsMissionAndLogsEachOnce) {
    one.dorse->finishTarget = nullptr;
    // One reference is cleared and the other points to an object that no longer exists; both must
    // be treated as not set. The immediate destroy makes the flag disappear before the start on
    // the next line.
    world.engine().destroyImmediate(*one.startFlag);
    one.dorse->OnStartMission();
    one.dorse->OnStartMission();
    // The parentheses around the vector are needed: the preprocessor does not see braces as
    // grouping, so the comma in {1, 1} would split the macro's arguments.
    ASSERT_EQ(ears->starts, (std::vector<int32_t>{1, 1})) << "the cargo still settles, the arrow gets no target";
    EXPECT_EQ(ears->startTargets[0], nullptr);
    EXPECT_EQ(logged("finishTarget is not set"), 1u);
    EXPECT_EQ(logged("startFlag is not set"), 1u);
    EXPECT_FALSE(one.cargoBody->useGravity());

    one.point->getComponent<MissionKit>()->enabled(false);
    // Carries the delivery tag but no missionID to compare with, so the trailer cannot know the
    // point as its own and is not delivered. Entering twice checks that the complaint comes once.
    engine::SceneObject& bare = scene.createObject("BarePoint");
    bare.tag("EndMissionPoint");
    enter(*one.trailer, bare);
    enter(*one.trailer, bare);
    EXPECT_FALSE(one.dorse->onOff);
    EXPECT_EQ(logged("BarePoint has no MissionKit"), 1u);
}

TEST_F(MissionsTest, CargoAndBonusLoadsMissingTheirPartsSkipOnlyThatWorkAndSayItOnce) {
    // Three objects, each lacking one part: the first has a body but no mission, the second a
    // mission but no body, the third is a bonus load without a body.
    engine::SceneObject& stray = scene.createObject("StrayItem");
    stray.addComponent<engine::Rigidbody>().isKinematic(true);
    stray.addComponent<engine::BoxCollider>();
    stray.addComponent<LoadItem>();
    engine::SceneObject& bodiless = scene.createObject("BodilessItem");
    bodiless.addComponent<MissionKit>().missionID = 1;
    bodiless.addComponent<LoadItem>();
    engine::SceneObject& bonus = scene.createObject("BodilessBonus");
    bonus.addComponent<BonusLoad>();
    world.step(1);

    touchGround(stray);
    touchGround(stray);
    EXPECT_TRUE(ears->losses.empty()) << "an item of no mission fails none";
    // The contact is still remembered although no loss was sent, because the flag belongs to the
    // item and not to a mission.
    EXPECT_TRUE(stray.getComponent<LoadItem>()->coll);
    one.dorse->OnStartMission();
    one.dorse->OnStartMission();
    // Longer than the 0.15 s settling delay even when counted from the second start, so gravity is
    // due back on the cargo that does have a body.
    world.stepSeconds(0.3f);
    EXPECT_EQ(ears->starts.size(), 2u);
    EXPECT_TRUE(one.cargoBody->useGravity()) << "the mission's other cargo settled";
    EXPECT_EQ(logged("StrayItem: the cargo item has no MissionKit"), 1u);
    EXPECT_EQ(logged("BodilessItem: the cargo item has no Rigidbody"), 1u);
    EXPECT_EQ(logged("BodilessBonus: the bonus load has no Rigidbody"), 1u);
}

// A tractor with its pin, and trailer 1 with its connector at its front.
class CouplingTest : public MissionsTest {
protected:
    void SetUp() override {
        // Has to come first: the connector below becomes a child of one.trailer and refers to
        // one.hinge, which the base SetUp creates.
        MissionsTest::SetUp();
        tractor = &scene.createObject("Tractor");
        tractor->transform().position({0.0f, 5.0f, 10.0f});
        tractorBody = &tractor->addComponent<engine::Rigidbody>();
        tractorBody->isKinematic(true);
        tractor->addComponent<engine::BoxCollider>();
        // The pin has no Rigidbody of its own and rides on the tractor's, so coupling has to find
        // the body through its parent. It sits at (0, 5, 10) + (0, 0, -2) = (0, 5, 8).
        pin = &scene.createObject("Pin", tractor);
        pin->transform().localPosition({0.0f, 0.0f, -2.0f});
        pin->addComponent<engine::BoxCollider>().isTrigger(true);
        pin->addComponent<JointPin>();
        connectorObject = &scene.createObject("Connector", one.trailer);
        connectorObject->tag("JointConnector");
        // In the world this is (0, 5, 0) + (0, 0.5, 4.5) = (0, 5.5, 4.5), about 3.5 units from the
        // pin. The trailer really has to move for the two to meet, so the snapping check cannot
        // pass by accident.
        connectorObject->transform().localPosition({0.0f, 0.5f, 4.5f});
        connectorObject->addComponent<engine::BoxCollider>().isTrigger(true);
        pointFlag = &scene.createObject("PointFlag");
        connector = &connectorObject->addComponent<JointConnector>();
        connector->kasaJoint = one.hinge;
        // Despite its name this field takes the trailer object, not its Dorse component.
        connector->dorse = one.trailer;
        connector->pointFlag = pointFlag;
        world.step(1);
    }

    engine::SceneObject* tractor = nullptr;
    engine::Rigidbody* tractorBody = nullptr;
    engine::SceneObject* pin = nullptr;
    engine::SceneObject* connectorObject = nullptr;
    engine::SceneObject* pointFlag = nullptr;
    JointConnector* connector = nullptr;
};

TEST_F(CouplingTest, ThePinCouplesItsTrailerOnce) {
    const glm::vec3 pinAt = pin->transform().position();
    enter(*pin, *connectorObject);
    // The connector object still exists until the frame ends, so its removal alone does not
    // prevent a second coupling; the entry itself has to be ignored.
    enter(*pin, *connectorObject); // a second entry in the same frame
    EXPECT_EQ(ears->starts, std::vector<int32_t>{1});
    EXPECT_FALSE(one.startFlag->activeSelf());
    EXPECT_FALSE(pointFlag->activeSelf());
    EXPECT_LT(glm::length(connectorObject->transform().position() - pinAt), 1e-4f)
        << "the trailer's coupling point is snapped onto the pin";
    EXPECT_EQ(one.hinge->connectedBody(), tractorBody) << "hinged to the body the pin rides on";

    world.step(1);
    EXPECT_EQ(world.engine().findObject("Connector"), nullptr) << "the connector is gone";
    // connectorObject was destroyed in the step above and its pointer must not be used any more,
    // so the pin enters the trailer itself, which has no JointConnector tag.
    enter(*pin, *one.trailer);
    EXPECT_EQ(ears->starts.size(), 1u);
}

TEST_F(CouplingTest, OnlyAConnectorCouplesAndAConnectorWithoutItsTrailerCouplesNothing) {
    // An object without the JointConnector tag is passed over. The fake one below has the tag but
    // not the component, which is logged, once for its two entries.
    enter(*pin, *one.point);
    engine::SceneObject& fake = scene.createObject("FakeConnector");
    fake.tag("JointConnector");
    enter(*pin, fake);
    enter(*pin, fake);
    EXPECT_TRUE(ears->starts.empty());
    EXPECT_EQ(logged("FakeConnector is tagged JointConnector but has none"), 1u);

    connector->dorse = nullptr;
    enter(*pin, *connectorObject);
    // A frame between the two entries, in which a connector that had been used up would disappear.
    // This one must survive it, and the second entry must not log again.
    world.step(1);
    enter(*pin, *connectorObject);
    EXPECT_TRUE(ears->starts.empty());
    EXPECT_EQ(one.hinge->connectedBody(), nullptr);
    EXPECT_TRUE(pointFlag->activeSelf());
    EXPECT_NE(world.engine().findObject("Connector"), nullptr) << "it stays, and says why once";
    EXPECT_EQ(logged("dorse is not set"), 1u);
}

TEST_F(CouplingTest, AConnectorWithoutItsHingeStillStartsTheMissionAndSaysItOnce) {
    // Both references are optional for the start: unlike a missing dorse, which stops the coupling
    // altogether, a missing hinge or flag skips just its own step, and the connector is still used
    // up.
    connector->kasaJoint = nullptr;
    connector->pointFlag = nullptr;
    enter(*pin, *connectorObject);
    EXPECT_EQ(ears->starts, std::vector<int32_t>{1});
    EXPECT_EQ(one.hinge->connectedBody(), nullptr) << "nothing hinges the trailer";
    EXPECT_EQ(logged("kasaJoint is not set"), 1u);
    EXPECT_EQ(logged("pointFlag is not set"), 1u);
    world.step(1);
    EXPECT_EQ(world.engine().findObject("Connector"), nullptr) << "it still couples only once";
}

} // namespace
