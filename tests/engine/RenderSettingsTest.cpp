// A scene's RenderSettings as the renderer reads them: values it cannot use fall back to their
// defaults with one log line, the scene still loads, and only the first settings of a scene count.
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Puts unusable values into a scene's render settings and reads the result through
// RenderSettings::current(), which gives checked values and not the raw fields. A BadValueCase
// joins a change to a good component, a predicate on the values that come back and a piece of the
// expected log text. The parameterised test applies each case to one fog scene with known numbers,
// so that kept values can be told from defaults. The plain tests load bad numbers from scene text,
// place two settings in a scene, and use none at all.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct BadValueCase {
    const char* name;
    // Changes the component after loading, which also allows NaN and infinity, values that JSON
    // has no way to write.
    std::function<void(RenderSettings&)> spoil;
    // What the renderer must see instead (the defaults, where the values were refused).
    std::function<bool(const RenderSettings::Values&)> fellBack;
    // A part of the log line that states the reason; it is matched as contained text, so the rest
    // of the line may differ.
    const char* logged;
};

const RenderSettings::Values& defaults() { return RenderSettings::kDefaults; }

class RenderSettingsTest : public ::testing::TestWithParam<BadValueCase> {
protected:
    // Loads the common starting point: start 20, end 200 and shadow distance 50, with fog on. The
    // predicates rely on these numbers, for instance by expecting the end to be still 200 after
    // the start alone was spoiled, so a change here must be carried over to the cases.
    RenderSettings& settingsOnAtmosphere() {
        Scene& scene = world.sceneFromJson(R"({"objects": [{"name": "Atmosphere", "components": [{"type": "RenderSettings",
            "fields": {"fog": true, "fogStartDistance": 20, "fogEndDistance": 200, "shadowDistance": 50}}]}]})");
        return *scene.find("Atmosphere")->getComponent<RenderSettings>();
    }

    TestWorld world;
};

TEST_P(RenderSettingsTest, AValueThatCannotBeUsedFallsBackToItsDefaultWithOneLogLine) {
    const BadValueCase& c = GetParam();
    c.spoil(settingsOnAtmosphere());
    const RenderSettings::Values first = RenderSettings::current();
    // Read again with nothing changed in between: the fall-back must hold each time, while the log
    // counts below must stay at 1.
    const RenderSettings::Values again = RenderSettings::current();
    EXPECT_TRUE(c.fellBack(first));
    EXPECT_TRUE(c.fellBack(again));
    EXPECT_TRUE(first.fog) << "the values that could be used are kept";
    // This text names the object and the next one gives the reason. Exactly one line may match
    // each, even though the values were read twice.
    EXPECT_EQ(world.logLinesContaining("RenderSettings on 'Atmosphere' draws with defaults where"), 1u);
    EXPECT_EQ(world.logLinesContaining(c.logged), 1u);
}

// The cases fall into two groups: a value that is wrong by itself, where that value alone goes
// back to its default, and a start and end that do not fit together. Start 200 with end 200
// belongs to the second group, since the start must lie strictly before the end. One bad channel
// is enough to refuse a whole colour, as the green NaN in fogColor shows.
INSTANTIATE_TEST_SUITE_P(
    BadValues, RenderSettingsTest,
    ::testing::Values(
        BadValueCase{"NegativeStart", [](RenderSettings& s) { s.fogStartDistance = -5.0f; },
                     [](const RenderSettings::Values& v) { return v.fogStartDistance == defaults().fogStartDistance && v.fogEndDistance == 200.0f; },
                     "fogStartDistance must be finite and >= 0"},
        BadValueCase{"NegativeEnd", [](RenderSettings& s) { s.fogEndDistance = -1.0f; },
                     [](const RenderSettings::Values& v) { return v.fogEndDistance == defaults().fogEndDistance && v.fogStartDistance == 20.0f; },
                     "fogEndDistance must be finite and > 0"},
        BadValueCase{"StartBeyondEnd", [](RenderSettings& s) { s.fogStartDistance = 300.0f; },
                     [](const RenderSettings::Values& v) {
                         // A start of 300 and an end of 200 are each valid alone, but the pair is
                         // out of order, so both return to their defaults and not just the one
                         // that was changed.
                         return v.fogStartDistance == defaults().fogStartDistance && v.fogEndDistance == defaults().fogEndDistance;
                     },
                     "fogStartDistance must lie before fogEndDistance"},
        BadValueCase{"StartAtEnd", [](RenderSettings& s) { s.fogStartDistance = 200.0f; },
                     [](const RenderSettings::Values& v) { return v.fogEndDistance > v.fogStartDistance; },
                     "fogStartDistance must lie before fogEndDistance"},
        // A start that falls back must still lie before an end that was kept.
        BadValueCase{"NaNStartWithAnEndBeforeItsDefault",
                     [](RenderSettings& s) {
                         // NaN is refused by itself and an end of 30 is valid by itself, so the
                         // order has to hold after the start has been replaced as well. The
                         // predicate asks just for end beyond start and leaves open which values
                         // achieve that.
                         s.fogStartDistance = kNaN;
                         s.fogEndDistance = 30.0f;
                     },
                     [](const RenderSettings::Values& v) { return v.fogEndDistance > v.fogStartDistance; },
                     "fogStartDistance must be finite and >= 0"},
        BadValueCase{"NaNDensity", [](RenderSettings& s) { s.fogDensity = kNaN; },
                     [](const RenderSettings::Values& v) { return v.fogDensity == defaults().fogDensity; },
                     "fogDensity must be finite and >= 0"},
        BadValueCase{"InfiniteShadowDistance", [](RenderSettings& s) { s.shadowDistance = kInfinity; },
                     [](const RenderSettings::Values& v) { return v.shadowDistance == defaults().shadowDistance; },
                     "shadowDistance must be finite and > 0"},
        BadValueCase{"ZeroShadowDistance", [](RenderSettings& s) { s.shadowDistance = 0.0f; },
                     [](const RenderSettings::Values& v) { return v.shadowDistance == defaults().shadowDistance; },
                     "shadowDistance must be finite and > 0"},
        BadValueCase{"NaNFogColour", [](RenderSettings& s) { s.fogColor.g = kNaN; },
                     [](const RenderSettings::Values& v) { return v.fogColor == defaults().fogColor; },
                     "fogColor must be finite and not negative"},
        BadValueCase{"NegativeAmbient", [](RenderSettings& s) { s.ambientSkyColor.b = -0.5f; },
                     [](const RenderSettings::Values& v) { return v.ambientSkyColor == defaults().ambientSkyColor; },
                     "ambientSkyColor must be finite and not negative"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RenderSettingsSceneTest, NegativeDistancesInAFileLoadAndFallBack) {
    TestWorld world;
    world.sceneFromJson(R"({"objects": [{"name": "Air", "components": [{"type": "RenderSettings",
        "fields": {"fog": true, "fogStartDistance": -10, "fogEndDistance": -20, "shadowDistance": -1}}]}]})");
    // The file's negative numbers did not stop the load; they are replaced when the values are
    // read here.
    const RenderSettings::Values values = RenderSettings::current();
    EXPECT_EQ(values.fogStartDistance, RenderSettings::kDefaults.fogStartDistance);
    EXPECT_EQ(values.fogEndDistance, RenderSettings::kDefaults.fogEndDistance);
    EXPECT_EQ(values.shadowDistance, RenderSettings::kDefaults.shadowDistance);
    // Three values are bad, yet the object gets one line for all of them, so the count is 1 and
    // not 3.
    EXPECT_EQ(world.logLinesContaining("RenderSettings on 'Air' draws with defaults where"), 1u);
}

TEST(RenderSettingsSceneTest, TheFirstSettingsOfTheSceneCountAndASecondIsLoggedOnce) {
    TestWorld world;
    world.sceneFromJson(R"({"objects": [
        {"name": "First", "components": [{"type": "RenderSettings", "fields": {"fog": true, "fogDensity": 0.02}}]},
        {"name": "Second", "components": [{"type": "RenderSettings", "fields": {"fog": false}}]}]})");
    // Fog is off by default and "Second" turns it off too, so true can come from "First" alone.
    EXPECT_TRUE(RenderSettings::current().fog);
    EXPECT_FLOAT_EQ(RenderSettings::current().fogDensity, 0.02f);
    // By now current() has been called twice, so a message written on each read would be counted
    // twice.
    EXPECT_EQ(world.logLinesContaining("RenderSettings on 'Second' is not used: the one on 'First' came first"), 1u);
}

TEST(RenderSettingsSceneTest, WithoutSettingsTheDefaultsHoldAndNothingIsLogged) {
    TestWorld world;
    world.sceneFromJson(R"({"objects": [{"name": "Empty"}]})");
    const RenderSettings::Values values = RenderSettings::current();
    EXPECT_FALSE(values.fog);
    EXPECT_EQ(values.shadowDistance, RenderSettings::kDefaults.shadowDistance);
    // Searches for the bare class name, so a log line about settings in any wording would make
    // this fail.
    EXPECT_EQ(world.logLinesContaining("RenderSettings"), 0u);
}

} // namespace
} // namespace engine
