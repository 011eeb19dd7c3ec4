// The content's tractor reverses its pin into a waiting Trailer_01's connector: the trailer
// is hinged to the tractor, lets go of its parking brake, its mission starts once and its
// cargo settles; then the rig pulls away together.
#include "tests/game/RigScene.h"

#include "engine/loop/Engine.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/JointConnector.h"
#include "game/gameplay/JointPin.h"
#include "game/gameplay/LoadItem.h"
#include "game/gameplay/MissionKit.h"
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

// The rig's mission parts as a level gives them: the pin on the tractor, the connector and
// the mission on the trailer, which waits 2 m behind the coupled spot, held where it stands.
class RigCouplingTest : public ::testing::Test {
protected:
    RigCouplingTest() {
        rig.trailer->transform().position({0.0f, 0.6f, -8.3f});
        hinge = rig.trailer->getComponent<engine::HingeJoint>();
        hinge->enabled(true);
        find("Tractor_01/PIN").addComponent<game::JointPin>();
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
    float kingpinGap() {
        const glm::vec3 kingpin = rig.trailer->transform().transformPoint(hinge->anchor());
        return glm::length(kingpin - rig.world.engine().findObject("Tractor_01/PIN")->transform().position());
    }

    RigWorld rig{RigPlacement{.coupled = false}};
    engine::HingeJoint* hinge = nullptr;
    engine::SceneObject* cargo = nullptr;
    MissionStarts* listener = nullptr;
};

TEST_F(RigCouplingTest, ReversingThePinIntoTheConnectorCouplesTheRig) {
    const auto* brake = rig.trailer->getComponent<wheels::TrailerBrake>();
    rig.hold(0.0f, false);
    rig.world.stepSeconds(1.0f);
    ASSERT_EQ(brake->towingBody(), nullptr);
    EXPECT_EQ(brake->brakeTorqueNow(), brake->parkingBrakeTorque) << "waiting on its parking brake";

    rig.hold(-0.3f, false);
    ASSERT_TRUE(rig.world.stepUntil([&] { return listener->count > 0; }, 10.0f)) << "the pin never met the connector";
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

} // namespace
