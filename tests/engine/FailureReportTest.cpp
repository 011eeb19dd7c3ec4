// The engine's failure report: a failure that repeats is logged once in full and then counted,
// and a component's own faults (a reference that names nothing, a refused value) are logged
// once per component and subject.
#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Throws its message from update while it has one.
class Failing : public Component {
public:
    // Tests change this between steps: clearing it ends the failure, and another text starts a
    // different one.
    std::string message;
    void update() override {
        if (!message.empty()) throw std::runtime_error(message);
    }
};

// Fails once in every step, as a system and not a component, so its lines carry the system's name
// and the name of the callback.
class NoDevice : public System {
public:
    std::string_view systemName() const override { return "no-device"; }
    void pollEvents() override { throw std::runtime_error("no device"); }
};

// Collects the log lines of failures, also those written as the engine ends.
class FailureReportTest : public ::testing::Test {
protected:
    FailureReportTest() {
        // Only lines with "failed" are kept, so missing references and warnings do not appear in
        // lines. The text is copied, as the view need not outlive the call.
        listener_ = Log::addListener([this](LogLevel, std::string_view text) {
            if (text.find("failed") != std::string_view::npos) lines.emplace_back(text);
        });
    }
    ~FailureReportTest() override {
        // The world goes first because the engine writes its last counts as it ends and the
        // listener must still hear them. Where a test has already reset the world, this does
        // nothing.
        world.reset();
        Log::removeListener(listener_);
    }

    Failing& failing(const char* name, std::string message) {
        Failing& f = scene.createObject(name).addComponent<Failing>();
        f.message = std::move(message);
        return f;
    }
    // The repeats the count lines of failures report, added up.
    long countedRepeats() const {
        // Matches "failed 29 more times: boom" but not the full line "failed: boom", so the first
        // report of a failure adds nothing to the sum.
        static const std::regex count(R"(failed (\d+) more times?:)");
        long sum = 0;
        for (const auto& line : lines) {
            std::smatch m;
            if (std::regex_search(line, m, count)) sum += std::stol(m[1]);
        }
        return sum;
    }

    std::vector<std::string> lines;
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>();
    // Refers into the world, so it must be declared after it and must not be used once a test has
    // reset the world.
    Scene& scene = world->emptyScene();

private:
    int listener_ = 0;
};

constexpr int kFramesPerSecond = 60;

TEST_F(FailureReportTest, ARepeatedFailureIsLoggedOnceAndCountedWhenItStops) {
    Failing& f = failing("F", "boom");
    // Thirty failures: the first is logged in full, and the other 29 wait for the count line.
    world->step(30);
    EXPECT_EQ(lines, (std::vector<std::string>{"update of Component on F failed: boom"}));

    f.message.clear();
    world->step(kFramesPerSecond / 2);
    EXPECT_EQ(lines.size(), 1u) << "not over before a quiet second";
    // With the half second before, this makes 90 quiet frames, or 1.5 s, which is past the quiet
    // second that ends a run.
    world->step(kFramesPerSecond);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "update of Component on F failed 29 more times: boom");

    f.message = "boom";
    world->step(3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "update of Component on F failed: boom") << "once over, a new run is logged in full";
}

TEST_F(FailureReportTest, AFailureThatGoesOnIsCountedEveryTenSecondsAndAtTheEnd) {
    failing("F", "boom");
    const int frames = 25 * kFramesPerSecond;
    world->step(frames);
    EXPECT_EQ(lines.size(), 3u) << "in full, then a count at about 10 s and 20 s";
    world.reset();
    ASSERT_EQ(lines.size(), 4u) << "the rest is counted as the engine ends";
    // 25 s of 60 frames are 1500 failures. One was logged in full, so the three count lines must
    // add up to 1499.
    EXPECT_EQ(countedRepeats(), frames - 1) << "every repeat is counted once";
}

TEST_F(FailureReportTest, EachOwnerAndEachWayOfFailingIsLoggedInFull) {
    failing("A", "boom");
    failing("B", "boom");
    Failing& changing = failing("C", "first");
    world->engine().add<NoDevice>();
    world->step(5);
    changing.message = "second";
    world->step(5);
    for (const char* line : {"update of Component on A failed: boom", "update of Component on B failed: boom",
                             "update of Component on C failed: first", "update of Component on C failed: second",
                             "pollEvents of no-device failed: no device"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    // No count line yet: C's first message has been quiet for only five frames, far less than a
    // second.
    EXPECT_EQ(lines.size(), 5u);
    world.reset();
    // A, B and the device each failed in all ten steps, which leaves 9 repeats apiece. C failed
    // five times with each message, which leaves 4 and 4.
    EXPECT_EQ(countedRepeats(), 9 + 9 + 4 + 4 + 9);
}

// A component that reaches through its references the way game code does.
class Reaching : public Component {
public:
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> list;
    int reached = 0;
    void update() override {
        // Reach gives null for a missing reference and logs it itself, so the caller only has to
        // skip it.
        if (SceneObject* t = ComponentFaults::reach(*this, target, "target")) reached += t->activeSelf() ? 1 : 0;
        // The index is part of the subject, so each element has a fault of its own, logged as
        // list[0], list[1] and so on.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (ComponentFaults::reach(*this, list[i], {"list", i})) ++reached;
    }
};

TEST_F(FailureReportTest, AMissingReferenceIsLoggedOncePerComponentAndSubject) {
    SceneObject& kept = scene.createObject("Kept");
    SceneObject& doomed = scene.createObject("Doomed");
    Reaching& first = scene.createObject("First").addComponent<Reaching>();
    // One element about to be destroyed, one that stays and one never set. The target is left
    // unset too, which makes three faults for this component.
    first.list = {&doomed, &kept, nullptr};
    Reaching& second = scene.createObject("Second").addComponent<Reaching>();
    second.target = &kept;
    world->engine().destroyImmediate(doomed);
    world->step(30);

    EXPECT_EQ(first.reached, 30) << "the element still there is reached every frame";
    EXPECT_EQ(second.reached, 30);
    // Searches the world's whole log, because lines holds only failures.
    const auto logged = [&](const std::string& text) { return world->logLinesContaining(text); };
    EXPECT_EQ(logged("Component on First: target is not set or its target was removed"), 1u);
    EXPECT_EQ(logged("Component on First: list[0] is not set"), 1u);
    EXPECT_EQ(logged("Component on First: list[2] is not set"), 1u);
    EXPECT_EQ(logged("is not set"), 3u) << "nothing for what is there";
    EXPECT_TRUE(lines.empty()) << "no callback failed";

    // A component made afterwards has faults of its own, wherever it lives in memory.
    world->engine().destroyImmediate(first.sceneObject());
    // The new component may be given the address of the one just destroyed. If faults were
    // remembered by address alone, its missing target would count as already logged.
    scene.createObject("Third").addComponent<Reaching>();
    world->step();
    EXPECT_EQ(logged("Component on Third: target is not set"), 1u);
}

TEST_F(FailureReportTest, AWarningIsLoggedOncePerComponentAndSubject) {
    // With an empty message these never throw. They serve only as two distinct owners for the
    // warnings.
    Failing& a = failing("A", "");
    Failing& b = failing("B", "");
    for (int i = 0; i < 5; ++i) {
        // The text changes with i but the subject does not, so only the first call, with 0, is
        // logged. Fifteen calls leave three lines.
        ComponentFaults::warnOnce(a, "speed", "refused a speed of {}", i);
        ComponentFaults::warnOnce(a, "size", "refused a size of {}", i);
        ComponentFaults::warnOnce(b, "speed", "refused a speed of {}", i);
    }
    EXPECT_EQ(world->logLinesContaining("Component on A: refused a speed of 0"), 1u);
    EXPECT_EQ(world->logLinesContaining("Component on A: refused a size of 0"), 1u);
    EXPECT_EQ(world->logLinesContaining("Component on B: refused a speed of 0"), 1u);
    EXPECT_EQ(world->logLinesContaining("refused a"), 3u);
}

} // namespace
