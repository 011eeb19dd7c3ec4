// The content's tractor reverses its pin into a waiting Trailer_01's connector: the trailer
// is hinged to the tractor, lets go of its parking brake, its mission starts once and its
// cargo settles; then the rig pulls away together, and the trailer stays parked at its
// delivery point while the tractor drives on, or is torn loose when its cargo falls off.
// The scenario autopilot does the same from a few metres off the trailer's axis.
#include "tests/game/RigScene.h"

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/testing/ScenarioRunner.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/JointConnector.h"
#include "game/gameplay/LoadItem.h"
#include "game/gameplay/MissionKit.h"
#include "game/gameplay/MissionNavigation.h"
#include "packages/Packages.h"
#include "packages/wheels/TrailerBrake.h"

#include <gtest/gtest.h>

namespace {

using game::testing::RigPlacement;
using game::testing::RigWorld;

class MissionStarts : public engine::Component {
public:
    int count = 0;
    void heard(int32_t, engine::SceneObject*) { ++count; }
};

// The rig's mission parts as a level gives them (the tractor brings its pin): the connector
// and the mission on the trailer, which waits 2 m behind the coupled spot, held where it stands.
class RigCouplingTest : public ::testing::Test {
protected:
    RigCouplingTest() {
        rig.trailer->transform().position({0.0f, 0.6f, -8.3f});
        hinge = rig.trailer->getComponent<engine::HingeJoint>();
        hinge->enabled(true);
        kingpinAnchor = hinge->anchor();
        rig.trailer->addComponent<game::MissionKit>().missionID = 1;
        rig.trailer->addComponent<game::Dorse>();
        engine::SceneObject* connectorObject = &find("Trailer_01/CONNECTOR");
        connectorObject->tag("JointConnector");
        auto& connector = connectorObject->addComponent<game::JointConnector>();
        connector.kasaJoint = hinge;
        connector.dorse = rig.trailer;
        cargo = &find("Trailer_01/CARGO/CARGO_1");
        cargo->addComponent<game::MissionKit>().missionID = 1;
        cargo->addComponent<game::LoadItem>();
        listener = &rig.world.emptyScene("Listener").createObject("Starts").addComponent<MissionStarts>();
        game::Dorse::_Mission_OnStart.attach(listener, &MissionStarts::heard);
    }
    ~RigCouplingTest() override { game::Dorse::_Mission_OnStart.clear(); }

    engine::SceneObject& find(const char* path) {
        engine::SceneObject* object = rig.world.engine().findObject(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    void couple() {
        rig.hold(-0.3f, false);
        ASSERT_TRUE(rig.world.stepUntil([&] { return listener->count > 0; }, 10.0f)) << "the pin never met the connector";
    }
    // Runs the steps with the packages' verbs to their end, or for at most maxSeconds.
    std::string runScenario(const char* steps, float maxSeconds) {
        engine::ScenarioRunner runner(rig.world.engine());
        packages::addPackageSteps(runner, rig.world.engine());
        if (!runner.load(nlohmann::json{{"steps", nlohmann::json::parse(steps)}}))
            return runner.failure() ? runner.failure()->message : "not loaded";
        for (float t = 0.0f; t < maxSeconds && !runner.done(); t += 0.02f) {
            runner.advance();
            if (!runner.done()) rig.world.step();
        }
        if (!runner.done()) return "still running";
        return runner.passed() ? std::string{} : runner.failure()->message;
    }
    float kingpinGap() {
        const glm::vec3 kingpin = rig.trailer->transform().transformPoint(kingpinAnchor);
        return glm::length(kingpin - rig.world.engine().findObject("Tractor_01/PIN")->transform().position());
    }

    RigWorld rig{RigPlacement{.coupled = false}};
    engine::HingeJoint* hinge = nullptr;
    glm::vec3 kingpinAnchor{0.0f};
    engine::SceneObject* cargo = nullptr;
    MissionStarts* listener = nullptr;
};

TEST_F(RigCouplingTest, ReversingThePinIntoTheConnectorCouplesTheRig) {
    const auto* brake = rig.trailer->getComponent<wheels::TrailerBrake>();
    rig.hold(0.0f, false);
    rig.world.stepSeconds(1.0f);
    ASSERT_EQ(brake->towingBody(), nullptr);
    EXPECT_EQ(brake->brakeTorqueNow(), brake->parkingBrakeTorque) << "waiting on its parking brake";

    couple();
    EXPECT_EQ(hinge->connectedBody(), rig.tractorBody);
    EXPECT_FALSE(cargo->getComponent<engine::Rigidbody>()->useGravity()) << "the cargo settles";
    rig.world.step(1);
    EXPECT_EQ(rig.world.engine().findObject("Trailer_01/CONNECTOR"), nullptr);
    EXPECT_EQ(brake->towingBody(), rig.tractorBody) << "the parking brake lets go";

    rig.hold(0.6f, false);
    rig.world.stepSeconds(8.0f);
    EXPECT_EQ(brake->brakeTorqueNow(), 0.0f) << "no brake while the tractor drives";
    EXPECT_GT(rig.forwardSpeed(), 2.0f);
    EXPECT_GT(rig.trailerBody->velocity().z, 2.0f) << "the trailer comes along";
    EXPECT_LT(kingpinGap(), 0.1f) << "the hinge holds the kingpin on the pin";
    EXPECT_EQ(listener->count, 1) << "one mission start";
    EXPECT_TRUE(cargo->getComponent<engine::Rigidbody>()->useGravity());
}

TEST_F(RigCouplingTest, TheDeliveredTrailerStaysParkedAtItsPointWhileTheTractorDrivesOn) {
    engine::SceneObject& point = rig.world.emptyScene("Delivery").createObject("Delivery");
    point.tag("EndMissionPoint");
    point.transform().position({0.0f, 1.5f, 12.0f});
    point.addComponent<engine::BoxCollider>().isTrigger(true);
    point.getComponent<engine::BoxCollider>()->size({6.0f, 3.0f, 2.0f});
    point.addComponent<game::MissionKit>().missionID = 1;
    couple();
    rig.hold(0.6f, false);
    ASSERT_TRUE(rig.world.stepUntil([&] { return rig.trailer->getComponent<game::Dorse>()->onOff; }, 30.0f))
        << "the trailer never reached its point";
    EXPECT_EQ(hinge->connectedBody(), nullptr);
    rig.world.stepSeconds(2.0f); // the parked trailer comes to rest
    const glm::vec3 parked = rig.trailer->transform().position();
    rig.world.stepSeconds(6.0f);
    EXPECT_LT(glm::length(rig.trailer->transform().position() - parked), 0.05f) << "parked";
    EXPECT_GT(kingpinGap(), 10.0f) << "the tractor drove on";
    EXPECT_EQ(rig.trailer->getComponent<wheels::TrailerBrake>()->towingBody(), nullptr);
}

TEST_F(RigCouplingTest, CargoOnTheGroundTearsTheTrailerLooseAndTheTractorDrivesOnAlone) {
    engine::SceneObject& ground = find("Ground");
    for (std::size_t i = 0; i < ground.childCount(); ++i) ground.child(i)->tag("ground");
    couple();
    rig.hold(0.6f, false);
    rig.world.stepSeconds(6.0f);
    const glm::vec3 side = rig.trailer->transform().position() + glm::vec3(4.0f, 1.0f, 0.0f);
    cargo->transform().position(side); // it falls off the side
    ASSERT_TRUE(rig.world.stepUntil([&] { return rig.trailer->getComponent<game::Dorse>()->errorMission; }, 3.0f));
    EXPECT_EQ(rig.trailer->getComponent<engine::HingeJoint>(), nullptr);
    rig.hold(1.0f, false);
    // Its front drops onto the chassis; at full throttle the tractor pulls out from under it.
    rig.world.stepSeconds(6.0f);
    EXPECT_GT(kingpinGap(), 5.0f) << "the tractor drives on alone";
    EXPECT_LT(glm::length(rig.trailerBody->velocity()), 0.1f) << "left behind, it comes to rest";
}

TEST_F(RigCouplingTest, TheArrowLeadsFromCouplingToTheDeliveryPointAndHidesThere) {
    engine::Scene& level = rig.world.emptyScene("Delivery");
    engine::SceneObject& point = level.createObject("Delivery");
    point.tag("EndMissionPoint");
    point.transform().position({0.0f, 1.5f, 12.0f});
    point.addComponent<engine::BoxCollider>().isTrigger(true);
    point.getComponent<engine::BoxCollider>()->size({6.0f, 3.0f, 2.0f});
    point.addComponent<game::MissionKit>().missionID = 1;
    rig.trailer->getComponent<game::Dorse>()->finishTarget = &point;
    engine::SceneObject& arrow = level.createObject("Arrow");
    engine::SceneObject& guide = level.createObject("Navigation");
    guide.setActive(false);
    guide.addComponent<game::MissionNavigation>().pointer = &arrow;
    guide.setActive(true);
    rig.world.step(1);
    EXPECT_FALSE(arrow.activeSelf());

    couple();
    EXPECT_TRUE(arrow.activeSelf());
    rig.world.step(1);
    const glm::vec3 way = point.transform().position() - arrow.transform().position();
    EXPECT_GT(glm::dot(arrow.transform().forward(), glm::normalize(way)), 0.999f) << "aimed at the delivery point";

    rig.hold(0.6f, false);
    ASSERT_TRUE(rig.world.stepUntil([&] { return rig.trailer->getComponent<game::Dorse>()->onOff; }, 30.0f));
    EXPECT_FALSE(arrow.activeSelf());
}

// The tractor stands 14 m ahead of the trailer's front, 1.5 m to the side, facing away and
// turned 8 degrees, its tail towards the trailer's axis or away from it: the autopilot
// reverses its pin through a point on the axis into the connector, which goes as they
// couple, then pulls the rig round a gentle bend.
class RigAutopilotTest : public RigCouplingTest, public ::testing::WithParamInterface<float> {};

TEST_P(RigAutopilotTest, ReversesThePinOntoTheConnectorAndPullsTheRigAway) {
    const glm::quat turned = glm::angleAxis(glm::radians(GetParam()), glm::vec3(0, 1, 0));
    const float front = rig.trailer->transform().position().z + 5.0f;
    rig.tractor->transform().position({1.5f, 1.0f, front + 14.0f});
    rig.tractor->transform().rotation(turned);
    const glm::vec3 connector = find("Trailer_01/CONNECTOR").transform().position();
    engine::Scene& marks = rig.world.emptyScene("Marks");
    marks.createObject("LineUp").transform().position(connector + glm::vec3(0.0f, 0.0f, 5.0f));
    marks.createObject("Bend").transform().position({2.0f, 0.0f, connector.z + 30.0f});
    marks.createObject("Ahead").transform().position({10.0f, 0.0f, connector.z + 62.0f});
    rig.world.stepSeconds(1.0f); // the vehicles settle on their wheels

    EXPECT_EQ(runScenario(R"([{"driveTo": "Trailer_01/CONNECTOR", "vehicle": "Tractor_01", "via": ["LineUp"],
                               "reverse": true, "aim": "Tractor_01/PIN", "radius": 0.3, "timeout": 40}])",
                          45.0f),
              "");
    EXPECT_EQ(listener->count, 1) << "the mission starts as they couple";
    EXPECT_EQ(hinge->connectedBody(), rig.tractorBody);
    EXPECT_LT(kingpinGap(), 0.1f);

    const glm::vec3 coupledAt = rig.trailer->transform().position();
    EXPECT_EQ(runScenario(R"([{"driveTo": "Ahead", "vehicle": "Tractor_01", "via": ["Bend"],
                               "speed": 6, "timeout": 40}])",
                          45.0f),
              "");
    EXPECT_GT(rig.trailer->transform().position().z - coupledAt.z, 50.0f) << "the trailer comes along";
    EXPECT_LT(kingpinGap(), 0.1f) << "the hinge holds the kingpin on the pin";
    EXPECT_GT(glm::dot(rig.trailer->transform().forward(), rig.tractor->transform().forward()), 0.95f)
        << "trailing straight behind the tractor";
    EXPECT_EQ(listener->count, 1) << "one mission start";
}

INSTANTIATE_TEST_SUITE_P(Turned, RigAutopilotTest, ::testing::Values(8.0f, -8.0f),
                         [](const ::testing::TestParamInfo<float>& p) {
                             return p.param > 0.0f ? std::string("TailTowardsTheAxis") : std::string("TailAwayFromIt");
                         });

} // namespace
