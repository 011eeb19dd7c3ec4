// The ad network's settings file: defaults, per-unit overrides over them, and every kind of
// broken file or field logged once with the built-in value kept.
#include "AdNetworkFixture.h"

using namespace packages::ads;
using ads_testing::AdNetworkTest;

namespace {

// Writes a settings file, starts the network on it and compares the resulting defaults and unit
// "u" with the expected values. Each row gives the file's text, the values that must come out and
// the message that must be logged, if there is one. The same checks run for sound and broken
// files, so a row for a broken file also shows which values survive.
struct SettingsCase {
    const char* name;
    const char* text; // null: no file
    double defaultLatency;
    double unitLatency; // of unit "u"
    bool unitFills;
    const char* logged; // part of the one error line, or null when none
};

class AdSettingsTest : public AdNetworkTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(AdSettingsTest, UnitsTakeTheirOverridesOverTheDefaultsAndBrokenPartsFallBack) {
    const SettingsCase& c = GetParam();
    // Has to come before start(), which creates the network that reads the file.
    if (c.text) writeSettings(c.text);
    start();
    const AdNetworkConfig& config = network().config();
    EXPECT_DOUBLE_EQ(config.defaults().latencySeconds, c.defaultLatency);
    // Unit "u" is asked for even where the file does not list it; it then gets the defaults.
    EXPECT_DOUBLE_EQ(config.unit("u").latencySeconds, c.unitLatency);
    EXPECT_EQ(config.unit("u").fill, c.unitFills);
    if (c.logged) {
        // Two counts: one line in all names the file, and one holds this case's reason.
        EXPECT_EQ(world->logLinesContaining("ads.json"), 1u);
        EXPECT_EQ(world->logLinesContaining(c.logged), 1u);
    } else {
        EXPECT_EQ(world->logLinesContaining("ad network settings"), 0u);
    }
}

// The built-in values are 0.5 s and filling. A default carries over to the units, so 1 s in
// Overrides is also the latency of "u". A bad field costs only itself: in WrongType the latency
// stays 0.5 while the fill of false beside it is taken.
INSTANTIATE_TEST_SUITE_P(
    Files, AdSettingsTest,
    ::testing::Values(
        SettingsCase{"Overrides", R"({"defaults": {"latencySeconds": 1}, "units": {"u": {"fill": false}}})", 1.0, 1.0, false, nullptr},
        SettingsCase{"UnitLatency", R"({"units": {"u": {"latencySeconds": 0.25}}})", 0.5, 0.25, true, nullptr},
        SettingsCase{"NoFile", nullptr, 0.5, 0.5, true, "not found; every unit uses the built-in defaults"},
        SettingsCase{"NotJson", "{\"units\": ", 0.5, 0.5, true, "not a JSON object"},
        SettingsCase{"WrongType", R"({"units": {"u": {"latencySeconds": "soon", "fill": false}}})", 0.5, 0.5, false,
                     "units.u.latencySeconds takes seconds, not \"soon\""},
        SettingsCase{"NegativeTime", R"({"defaults": {"latencySeconds": -2}})", 0.5, 0.5, true, "defaults.latencySeconds takes seconds"},
        SettingsCase{"UnknownField", R"({"units": {"u": {"fil": false}}})", 0.5, 0.5, true, "has no field 'fil'"},
        SettingsCase{"UnitNotObject", R"({"units": {"u": 3}})", 0.5, 0.5, true, "units.u is not an object"},
        SettingsCase{"UnitsNotObject", R"({"units": []})", 0.5, 0.5, true, "units is not an object"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdNetworkTest, FillChangedAtRunTimeHoldsForLoadsFromThenOn) {
    writeSettings(R"({"defaults": {"latencySeconds": 0.1}, "units": {"u": {"latencySeconds": 0.4}}})");
    start();
    network().config().fill("u", false);
    // This unit is not in the file, so the call has to create it. Its latency of 0.1 below comes
    // from the file's defaults, not from the built-in 0.5.
    network().config().fill("other", false);
    EXPECT_FALSE(network().config().unit("u").fill);
    EXPECT_DOUBLE_EQ(network().config().unit("u").latencySeconds, 0.4) << "the rest of the unit stays";
    EXPECT_DOUBLE_EQ(network().config().unit("other").latencySeconds, 0.1) << "a new unit starts from the defaults";
}

} // namespace
