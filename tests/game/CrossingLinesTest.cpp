// Start and finish lines: the layer a mask selects, and firing once per enabling.
#include "GameWorld.h"

#include "engine/physics/ContactDispatch.h"
#include "game/gameplay/FinishDedect.h"
#include "game/gameplay/StartDedect.h"

#include <climits>

using namespace game;

namespace {

// A mask maps to its highest set bit: (1 << 8) | (1 << 9) holds bits 8 and 9 and gives 9, and
// INT_MAX holds bits 0 to 30 and gives 30. Zero and both masks with the sign bit set, -1 and
// INT_MIN, give -1.
TEST(CrossingLineMaskTest, SelectsTheHighestSetBit) {
    struct Case {
        int32_t mask;
        int32_t layer;
    };
    for (const Case c : {Case{1 << 8, 8}, Case{(1 << 8) | (1 << 9), 9}, Case{1, 0}, Case{0, -1}, Case{-1, -1},
                         Case{INT_MIN, -1}, Case{INT_MAX, 30}}) {
        EXPECT_EQ(CrossingLine::layermask_to_layer(c.mask), c.layer) << c.mask;
    }
}

class Crossings : public engine::Component {
public:
    int finishes = 0;
    void onFinish() { ++finishes; }
};

class CrossingLinesTest : public game::testing::GameWorldTest {
protected:
    void SetUp() override {
        engine::Scene& scene = world.emptyScene();
        finish = &scene.createObject("Finish").addComponent<FinishDedect>();
        finish->mask = 1 << 8;
        vehicle = &scene.createObject("Vehicle");
        vehicle->layer(8);
        wheel = &scene.createObject("Wheel", vehicle);
        wheel->layer(8);
        listener = &scene.createObject("Listener").addComponent<Crossings>();
        FinishDedect::_OnFinishLine.attach(listener, &Crossings::onFinish);
    }
    // The event is static and outlives this test's scene, so the listener attached in SetUp has to
    // be taken off here or it would stay attached for the next test.
    void TearDown() override { FinishDedect::_OnFinishLine.clear(); }

    // Hands the dispatcher one entry directly instead of moving bodies into contact. The vehicle
    // is always the second half of the entering side, whichever part enters.
    void cross(engine::SceneObject& part) {
        const std::vector<engine::TriggerEntry> entries{{{&part, vehicle}, {&finish->sceneObject(), {}}}};
        engine::ContactDispatch::triggers(entries);
    }
    // Each comparison adds 0 or 1, so only log lines equal to the whole text count.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& e : world.trace("log")) n += e["text"] == text;
        return n;
    }

    FinishDedect* finish = nullptr;
    engine::SceneObject* vehicle = nullptr;
    engine::SceneObject* wheel = nullptr;
    Crossings* listener = nullptr;
};

TEST_F(CrossingLinesTest, FiresOnceForTheChosenLayerUntilReEnabled) {
    // The stranger is on layer 9 while the vehicle passed along with it is on layer 8, the chosen
    // one. No event here shows that the entering part's own layer decides.
    engine::SceneObject& stranger = world.emptyScene("Other").createObject("Stranger");
    stranger.layer(9);
    cross(stranger);
    EXPECT_EQ(listener->finishes, 0) << "another layer does not fire it";

    cross(*wheel);
    cross(*vehicle);
    EXPECT_EQ(listener->finishes, 1) << "a second part of the vehicle fires nothing";
    EXPECT_EQ(logged("OnFinish"), 1);
    EXPECT_TRUE(finish->eventon);

    // The first crossing left eventon set, which blocks further ones. Going from disabled to
    // enabled clears it, so the next crossing brings the total to 2.
    finish->enabled(false);
    finish->enabled(true);
    EXPECT_FALSE(finish->eventon);
    cross(*vehicle);
    EXPECT_EQ(listener->finishes, 2) << "enabling arms it again";
}

TEST_F(CrossingLinesTest, WithoutListenersItStillLogs) {
    FinishDedect::_OnFinishLine.clear();
    cross(*vehicle);
    EXPECT_EQ(logged("OnFinish"), 1);
}

TEST_F(CrossingLinesTest, AnEmptyMaskNeverFires) {
    finish->mask = 0;
    // Layer 0 is the value an empty mask would match if it were taken as "lowest layer". The mask
    // gives -1 instead, which matches neither this layer nor the event.
    vehicle->layer(0);
    cross(*vehicle);
    EXPECT_EQ(listener->finishes, 0);
    EXPECT_FALSE(finish->eventon);
}

TEST_F(CrossingLinesTest, StartLineHasItsOwnEventAndLogLine) {
    StartDedect& start = world.emptyScene("Start").createObject("Start").addComponent<StartDedect>();
    start.mask = 1 << 8;
    int starts = 0;
    static int* counter = nullptr;
    // The lambda has to convert to a plain function pointer and so cannot capture the local count;
    // it goes through this static pointer. The assignment is separate because a static's
    // initialiser runs only once.
    counter = &starts;
    StartDedect::_OnStartLine.attach(+[] { ++*counter; });
    const std::vector<engine::TriggerEntry> entries{{{vehicle, vehicle}, {&start.sceneObject(), {}}}};
    engine::ContactDispatch::triggers(entries);
    // Detached before the count goes out of scope, since the handler writes through a pointer to
    // it.
    StartDedect::_OnStartLine.clear();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(logged("OnStart"), 1);
    EXPECT_EQ(listener->finishes, 0);
}

} // namespace
