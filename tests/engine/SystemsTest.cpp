// Systems the engine owns: found by type, driven at their points of the frame, started and
// shut down in a defined order.
#include "engine/loop/Engine.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One list shared by the systems and components of a test, so the order across them can be
// compared. It lives outside the world and can still be read after the world is gone.
std::vector<std::string> calls;

// Adds "name.hook" to calls for the hooks it overrides; a subclass that overrides a hook again
// without calling note drops out of the list for that hook.
class Recording : public System {
public:
    explicit Recording(std::string name) : name_(std::move(name)) {}
    std::string_view systemName() const override { return name_; }
    void start() override { note("start"); }
    void shutdown() override { note("shutdown"); }
    void pollEvents() override { note("pollEvents"); }
    void applicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void beforePhysicsStep(float) override { note("beforePhysicsStep"); }
    void physicsStep(float) override { note("physicsStep"); }
    void afterPhysicsStep(float) override { note("afterPhysicsStep"); }
    void render(float interpolation) override {
        lastInterpolation = interpolation;
        note("render");
    }
    void endFrame() override { note("endFrame"); }
    // Starts at -1, a value outside a fraction of a step, so a render that never came is not
    // mistaken for one.
    float lastInterpolation = -1.0f;

protected:
    void note(const char* hook) { calls.push_back(name_ + "." + hook); }

private:
    std::string name_;
};

// A type of its own rather than a Recording with another name, because the engine finds systems by
// type and refuses a second one of the same type.
struct Physics : Recording {
    Physics() : Recording("physics") {}
};
struct Renderer : Recording {
    Renderer() : Recording("render") {}
};
struct Broken : Recording {
    Broken() : Recording("broken") {}
    void pollEvents() override { throw std::runtime_error("no device"); }
};

// Marks where the components' callbacks fall among the systems' hooks.
class Marker : public Component {
public:
    // Its entries have no "name." prefix, which sets them apart from the systems' hooks in the
    // list.
    void fixedUpdate() override { calls.push_back("fixedUpdate"); }
    void update() override { calls.push_back("update"); }
    void lateUpdate() override { calls.push_back("lateUpdate"); }
    void onApplicationPause(bool paused) override { calls.push_back(paused ? "component.pause" : "component.resume"); }
};

// Takes its time in each physics hook, and far longer in the hooks and callbacks around them.
using namespace std::chrono_literals;
// One fixed step costs at least 1 + 2 + 1 = 4 ms in the three physics hooks. The 40 ms in render
// must stay out of the measured time.
struct SlowPhysics : Recording {
    SlowPhysics() : Recording("slow") {}
    void beforePhysicsStep(float) override { std::this_thread::sleep_for(1ms); }
    void physicsStep(float) override { std::this_thread::sleep_for(2ms); }
    void afterPhysicsStep(float) override { std::this_thread::sleep_for(1ms); }
    void render(float) override { std::this_thread::sleep_for(40ms); }
};
class SlowLogic : public Component {
public:
    void fixedUpdate() override { std::this_thread::sleep_for(40ms); }
    void update() override { std::this_thread::sleep_for(40ms); }
};

class SystemsTest : public ::testing::Test {
protected:
    // The list is global and would otherwise carry over from the test before. The world is a
    // member, built before SetUp runs, so anything recorded while building it is dropped too.
    void SetUp() override { calls.clear(); }
    // Frames of exactly one fixed step.
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>(TestWorld::Options{{}, 0.02f, 0.02f, 1, {}});
};

TEST_F(SystemsTest, FoundByTypeAndDrivenAtTheirPointsOfTheFrame) {
    Physics& physics = world->engine().add<Physics>();
    EXPECT_EQ(world->engine().get<Physics>(), &physics);
    EXPECT_EQ(world->engine().get<Renderer>(), nullptr);
    world->emptyScene().createObject("M").addComponent<Marker>();
    // A first frame gets the starts out of the way; clearing after it leaves exactly one ordinary
    // frame to compare.
    world->step();
    calls.clear();
    world->step();
    EXPECT_EQ(calls, (std::vector<std::string>{"physics.pollEvents", "fixedUpdate", "physics.beforePhysicsStep",
                                               "physics.physicsStep", "physics.afterPhysicsStep", "update",
                                               "lateUpdate", "physics.render", "physics.endFrame"}));
}

TEST_F(SystemsTest, StartInOrderOfAddingAndShutDownInReverseAfterTheScenes) {
    world->engine().add<Physics>();
    world->engine().add<Renderer>();
    // The refused system must not have started either: the list below holds two starts, not three.
    EXPECT_THROW(world->engine().add<Physics>(), std::logic_error) << "one system per type";
    EXPECT_EQ(calls, (std::vector<std::string>{"physics.start", "render.start"}));
    calls.clear();
    // Destroying the world ends the engine, which is what runs the shutdown hooks.
    world.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"render.shutdown", "physics.shutdown"}));
}

TEST_F(SystemsTest, HearTheAppPauseBeforeTheComponents) {
    world->engine().add<Physics>();
    world->emptyScene().createObject("M").addComponent<Marker>();
    calls.clear();
    world->engine().setApplicationPaused(true);
    world->engine().setApplicationPaused(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"physics.pause", "component.pause", "physics.resume",
                                               "component.resume"}));
}

TEST_F(SystemsTest, RenderGetsHowFarTheFrameWentIntoTheNextFixedStep) {
    // The fixture's world goes first; assigning straight over it would build the new one while the
    // old one still lives.
    world.reset();
    world = std::make_unique<TestWorld>(TestWorld::Options{{}, 0.03f, 0.02f, 1, {}});
    Physics& physics = world->engine().add<Physics>();
    world->step(); // 0.03 s: one step done, 0.01 s into the next
    // 0.01 s left over from a step of 0.02 s is half a step, hence 0.5.
    EXPECT_NEAR(physics.lastInterpolation, 0.5f, 1e-3f);
}

TEST_F(SystemsTest, TheFrameTellsTheTimeItsFixedStepsSpentInThePhysicsHooksAlone) {
    world->engine().add<SlowPhysics>();
    world->emptyScene().createObject("M").addComponent<SlowLogic>();
    world->engine().frame(0.02f); // starts out of the way
    world->engine().frame(0.04f); // two fixed steps
    EXPECT_GE(world->engine().lastFramePhysicsSeconds(), 0.008) << "both steps' hooks, each 4 ms";
    // A single 40 ms sleep counted by mistake would reach this bound by itself, while the two
    // steps' hooks need about 8 ms.
    EXPECT_LT(world->engine().lastFramePhysicsSeconds(), 0.040) << "without fixedUpdate, update or render";
    world->engine().frame(0.01f); // no fixed step due
    EXPECT_EQ(world->engine().lastFramePhysicsSeconds(), 0.0) << "nothing left over from the frame before";
}

TEST_F(SystemsTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    // Added before Physics, so the throw comes ahead of the hooks that must still run.
    world->engine().add<Broken>();
    world->engine().add<Physics>();
    world->step();
    // endFrame is the last hook of a frame, so finding it shows that the frame ran to its end
    // after the throw.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "physics.endFrame"), calls.end());
    bool logged = false;
    // The logged text must name the hook, the system and the exception's message, so the whole
    // line is compared.
    for (const auto& e : world->trace("log"))
        logged |= e["text"].get<std::string>() == "pollEvents of broken failed: no device";
    EXPECT_TRUE(logged);
}

} // namespace
