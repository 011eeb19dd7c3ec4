// The particle simulation, headless: bursts, emission over time, lifetimes, the cap, gravity in
// either simulation space, repeatable randomness, and values it cannot use falling back with
// one log line.
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// All tests work through system(), which swaps in a new scene. A reference it returned earlier
// belongs to the scene that was replaced, so take a fresh one after every call.
class ParticleSystemTest : public ::testing::Test {
protected:
    // A scene of one object with a system of the fields given (JSON members, comma-separated),
    // in place of every scene before it.
    ParticleSystem& system(const std::string& fields, const std::string& name = "Fx") {
        // Doubled braces are literal ones to fmt, so the run of three opens the fields object and
        // then inserts the text. The inserted text is not scanned again: its own braces stay
        // single unless the caller formats it too.
        const std::string json = fmt::format(R"({{"objects": [{{"name": "{}", "components": [
            {{"type": "ParticleSystem", "fields": {{{}}}}}]}}]}})", name, fields);
        SceneBuild build = world.engine().loader().buildScene(nlohmann::json::parse(json), name, "<particles>");
        Scene& scene = world.engine().scenes().addLiveScene(std::move(build.scene), LoadSceneMode::Single);
        // Neither lookup is checked for null; it relies on the object having been built under this
        // same name just above.
        return *scene.find(name)->getComponent<ParticleSystem>();
    }

    TestWorld world;
};

// One row: the system's fields as JSON members, the simulated seconds to run, and the particle
// count expected after them, give or take the tolerance.
struct CountCase {
    const char* name;
    const char* fields;
    float seconds;
    int expected;
    int tolerance;
};

TEST_F(ParticleSystemTest, CountsFollowBurstsRatesLifetimesAndTheCap) {
    // The long lifetimes keep deaths out of the counts. At 30 a second, 2 s give 60; without
    // looping, 10 a second stops after the 1 s cycle and stays at 10 though 3 s pass. The looping
    // burst falls at 0.2, 1.2 and 2.2 s, so 3.1 s hold three bursts of 5, and the fourth is not
    // due until 3.2 s.
    const CountCase cases[] = {
        {"a burst at the start", R"("emissionRate": 0, "bursts": [{"time": 0, "count": 25}], "startLifetime": 10)", 0.1f, 25, 0},
        {"a later burst waits for its time", R"("emissionRate": 0, "bursts": [{"time": 1, "count": 7}], "startLifetime": 10)", 0.5f, 0, 0},
        {"lives end", R"("emissionRate": 0, "bursts": [{"time": 0, "count": 25}], "startLifetime": 0.5)", 0.6f, 0, 0},
        {"a rate a second", R"("emissionRate": 30, "startLifetime": 10, "duration": 10)", 2.0f, 60, 1},
        {"the cap holds", R"("emissionRate": 1000, "startLifetime": 10, "maxParticles": 50)", 1.0f, 50, 0},
        {"a burst within the cap", R"("emissionRate": 0, "bursts": [{"time": 0, "count": 90}], "maxParticles": 40)", 0.1f, 40, 0},
        {"no loop: one cycle's worth", R"("emissionRate": 10, "duration": 1, "looping": false, "startLifetime": 10)", 3.0f, 10, 1},
        {"a loop bursts every cycle", R"("emissionRate": 0, "duration": 1, "bursts": [{"time": 0.2, "count": 5}], "startLifetime": 10)", 3.1f, 15, 0},
        {"not played on awake: nothing", R"("emissionRate": 50, "playOnAwake": false)", 1.0f, 0, 0},
    };
    for (const CountCase& c : cases) {
        ParticleSystem& s = system(c.fields);
        world.stepSeconds(c.seconds);
        // Rates get a tolerance of one particle, since the last one may fall on either side of the
        // final step; bursts and caps must match exactly.
        EXPECT_NEAR(s.particleCount(), c.expected, c.tolerance) << c.name;
    }
}

TEST_F(ParticleSystemTest, PlayStopAndEmitAreHeard) {
    // The lifetime of 10 s outlasts the 2.5 s simulated here, so a falling count could not be put
    // down to age.
    ParticleSystem& s = system(R"("emissionRate": 20, "playOnAwake": false, "startLifetime": 10)");
    world.stepSeconds(0.5f);
    EXPECT_FALSE(s.isPlaying());
    s.Emit(3);
    EXPECT_EQ(s.particleCount(), 3) << "emitted at once, playing or not";
    s.Play();
    world.stepSeconds(1.0f);
    const int playing = s.particleCount();
    // The 3 emitted by hand plus 20 a second for one second.
    EXPECT_NEAR(playing, 23, 1);
    s.Stop();
    world.stepSeconds(1.0f);
    EXPECT_EQ(s.particleCount(), playing) << "stopped: no more, the living live on";
}

TEST_F(ParticleSystemTest, GravityPullsDownInTheWorldWhicheverWayTheSystemIsTurned) {
    for (const char* space : {"World", "Local"}) {
        // With no start speed and a radius of 0, gravity alone moves the particle. Play on awake
        // is off so that the object is placed and turned before Emit() creates it.
        ParticleSystem& s = system(fmt::format(R"("emissionRate": 0, "startSpeed": 0, "gravityModifier": 1, "startLifetime": 10,
            "shape": {{"radius": 0}}, "simulationSpace": "{}", "playOnAwake": false)", space));
        s.transform().position({0.0f, 10.0f, 0.0f});
        s.transform().rotation(Transform::fromEuler({-90.0f, 30.0f, 0.0f}));
        s.Emit(1);
        world.stepSeconds(1.0f);
        // Particle positions are kept in simulation space, so both cases are brought to world
        // space before comparing. Gravity applied along the turned object's own axes would show up
        // as drift in x or z.
        const glm::vec3 at(s.simulationToWorld() * glm::vec4(s.particles()[0].position, 1.0f));
        EXPECT_NEAR(at.x, 0.0f, 1e-3f) << space;
        EXPECT_NEAR(at.z, 0.0f, 1e-3f) << space;
        EXPECT_NEAR(at.y, 10.0f - 0.5f * ParticleSystem::kGravity, 0.2f) << space << ": fell about half g t²";
    }
}

TEST_F(ParticleSystemTest, AConeFliesAlongTheObjectsForwardAndOverLifeColourAndSizeBlend) {
    // Angle 0 and radius 0 narrow the cone to a single line along +z, which the turn of -90
    // degrees about x points up. After 1 s of a 2 s life the particle has risen 4 x 1 = 4. Halfway
    // through, alpha is 0.5, green is 0.5 x 1 = 0.5, and size is 2 x 0.75 = 1.5.
    ParticleSystem& s = system(R"("emissionRate": 0, "startSpeed": 4, "startLifetime": 2, "startSize": 2, "playOnAwake": false,
        "shape": {"shapeType": "Cone", "angle": 0, "radius": 0}, "startColor": [1, 0.5, 0, 1],
        "colorOverLifetime": {"start": [1, 1, 1, 1], "end": [1, 1, 1, 0]}, "sizeOverLifetime": {"start": 1, "end": 0.5})");
    s.transform().rotation(Transform::fromEuler({-90.0f, 0.0f, 0.0f}));
    s.Emit(1);
    world.stepSeconds(1.0f);
    const ParticleSystem::Particle& p = s.particles()[0];
    const glm::vec3 at(s.simulationToWorld() * glm::vec4(p.position, 1.0f));
    EXPECT_NEAR(at.y, 4.0f, 0.1f) << "+z turned up";
    EXPECT_NEAR(s.colorOf(p).a, 0.5f, 0.02f);
    EXPECT_NEAR(s.colorOf(p).g, 0.5f, 1e-4f);
    EXPECT_NEAR(s.sizeOf(p), 1.5f, 0.02f);
}

TEST_F(ParticleSystemTest, TheSameSeedRepeatsTheSameParticlesAndAnotherDoesNot) {
    // Builds a new scene for the seed and returns a copy of the position, since the next call
    // replaces the system. Index 4 is the last of the burst's five particles.
    const auto firstPosition = [this](int seed) {
        ParticleSystem& s = system(fmt::format(R"("emissionRate": 0, "bursts": [{{"time": 0, "count": 5}}], "randomSeed": {},
            "shape": {{"shapeType": "Sphere", "radius": 1}})", seed));
        world.step(10);
        return s.particles()[4].position;
    };
    EXPECT_EQ(firstPosition(3), firstPosition(3));
    EXPECT_NE(firstPosition(3), firstPosition(4));
}

TEST_F(ParticleSystemTest, ValuesTheSimulationCannotUseFallBackWithOneLogLine) {
    ParticleSystem& s = system(R"("playOnAwake": false)", "Broken");
    // Set on the component directly, because JSON has no way to write NaN.
    s.emissionRate = -5.0f;
    s.startSize = std::numeric_limits<float>::quiet_NaN();
    s.startLifetime = 0.0f;
    s.Play();
    world.stepSeconds(1.0f);
    EXPECT_EQ(s.particleCount(), 0) << "a negative rate emits nothing";
    // Two seconds on, particles with the lifetime of 0 would be gone, while the 5 s default keeps
    // both.
    s.Emit(2);
    world.stepSeconds(2.0f);
    ASSERT_EQ(s.particleCount(), 2) << "the default lifetime of 5 s, not 0";
    EXPECT_EQ(s.sizeOf(s.particles()[0]), 1.0f) << "the default size";
    // Counted after Play(), Emit() and many steps, so a warning repeated on each use would fail
    // here.
    ASSERT_EQ(world.logLinesContaining("ParticleSystem on 'Broken'"), 1u);
    for (const char* field : {"emissionRate -5", "startSize nan", "startLifetime 0"})
        EXPECT_EQ(world.logLinesContaining(field), 1u) << field;
}

} // namespace
} // namespace engine
