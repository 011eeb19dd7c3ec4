/*
 * Builds the demo as scenario data and turns the engine's trace into lines for a person to read.
 * scenario() joins menu steps made in code with the level's route from a JSON file. While the run
 * goes on, narrate() is called repeatedly and passes the events new since its last call to tell(),
 * which prints them and notes a win. conclude() comes last: it catches up on the remaining events,
 * then judges the run by that note and the scenario's own result.
 */
#include "app/DemoRun.h"

#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "engine/store/KeyValueStore.h"

#include <fmt/format.h>

#include <fstream>

namespace app {
namespace {

using nlohmann::json;

// The front end's part of the run, before the level's own route. The garage opens on the stored
// vehicle; each Previous press steps one place towards the tractor.
json menuSteps(int32_t storedVehicle) {
    json steps = json::array({
        {{"name", "the splash screen gives way to the main menu"}, {"waitFor", {{"scene", "MainMenu"}}}, {"timeout", 10}},
        {{"name", "the menu is up"}, {"wait", 0.2}},
        {{"name", "open the garage"}, {"click", "Canvas/Menu/Garage"}},
        {{"name", "the garage is up"}, {"wait", 0.2}},
    });
    // One press for each place: a stored vehicle of 2 gives two clicks, and a stored tractor (0)
    // gives none.
    for (int32_t shown = storedVehicle; shown > DemoRun::kTractor; --shown)
        steps.push_back({{"name", "browse back towards the tractor"}, {"click", "Canvas/Garage/Previous"}});
    // The first of these steps checks the browsing: the tractor must be on show and its index in
    // the store before the run goes on to Play.
    const json rest = json::array({
        {{"name", "take the tractor, the vehicle with the coupling pin"},
         {"expect", {{"active", {{"Showroom/Vehicles/Tractor_01", true}, {"Canvas/Garage/Offer/Selected", true}}},
                     {"store", {{"lastSelectedInventoryItem", DemoRun::kTractor}}}}}},
        {{"name", "back to the menu"}, {"click", "Canvas/Garage/TopBar/Back"}},
        {{"name", "the menu is up again"}, {"wait", 0.2}},
        {{"name", "press Play"}, {"click", "Canvas/Menu/Play"}},
        {{"name", "the mode panel is up"}, {"wait", 0.2}},
        {{"name", "choose the career mode"}, {"click", "Canvas/ModePanel/Career"}},
        {{"name", "the level list is up"}, {"wait", 0.2}},
        {{"name", "press level 1"}, {"click", "Canvas/LevelPanel/Grid/1"}},
        {{"name", "level 1 of the career mode loads"}, {"waitFor", {{"scene", "GamePlay"}}}, {"timeout", 10}},
        {{"name", "the tractor settles at the spawn point"}, {"wait", 1.0}},
    });
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// A store without the key counts as 0 coins.
int32_t storedCoins(engine::Engine& engine) { return engine.store().getInt("coins", 0); }

} // namespace

std::optional<json> DemoRun::scenario(const std::filesystem::path& contentDir, int32_t storedVehicle, std::string& error) {
    const std::filesystem::path file = contentDir / "config" / "level_routes.json";
    std::ifstream in(file);
    // With exceptions off, broken JSON gives a discarded value, and a file that does not open
    // gives null. Neither is an object, so both end in the error below, as do a missing level and
    // a route that is not an array.
    const json routes = in ? json::parse(in, nullptr, false) : json();
    const json* route = nullptr;
    // A const json must not be indexed with a missing key, hence contains() first. The pointer
    // found here leads into routes, which outlives its use.
    if (routes.is_object() && routes.contains(kLevel) && routes[kLevel].is_object())
        if (const auto found = routes[kLevel].find("route"); found != routes[kLevel].end() && found->is_array())
            route = &*found;
    if (!route) {
        error = fmt::format("{} holds no route for {}", file.string(), kLevel);
        return std::nullopt;
    }
    json steps = menuSteps(storedVehicle);
    for (const json& step : *route) steps.push_back(step);
    // Time for a person at the window to see the win panel.
    steps.push_back({{"name", "a look at the win panel"}, {"wait", 2.0}});
    return json{{"description", fmt::format("The demo: from the splash through the garage into {} and through it by autopilot.", kLevel)},
                {"steps", steps}};
}

void DemoRun::narrate(engine::Engine& engine) {
    // Only the first call takes the starting balance, so it has to come before the level pays out.
    if (!coinsBefore_) {
        coinsBefore_ = storedCoins(engine);
        print_(fmt::format("demo: {} coins before the run", *coinsBefore_));
    }
    // seen_ carries the trace's total from call to call, so that no event is told twice.
    engine.trace().forEachSince(seen_, [this](const json& event) { tell(event); });
    seen_ = engine.trace().recorded();
}

// Kinds without a branch print nothing, and value() fills in for absent fields. The time is padded
// to six characters to keep the lines aligned: 12.5 gives "demo: [  12.5 s] ".
void DemoRun::tell(const json& event) {
    const std::string kind = event.value("kind", std::string());
    const std::string at = fmt::format("demo: [{:6.1f} s] ", event.value("time", 0.0));
    // Steps say what the autopilot sets out to do; what the game makes of it is indented below.
    if (kind == "scenario_step" && event["name"].is_string())
        print_(at + event["name"].get<std::string>());
    else if (kind == "mission_start")
        print_(at + fmt::format("  -> trailer {} is coupled: its mission starts", event.value("missionID", 0)));
    else if (kind == "mission_delivered")
        print_(at + fmt::format("  -> trailer {} is delivered and stays parked in its bay", event.value("missionID", 0)));
    else if (kind == "cargo_lost")
        print_(at + fmt::format("  -> cargo lost: {} touched the ground", event.value("item", std::string("an item"))));
    else if (kind == "level_won") {
        won_ = true;
        print_(at + fmt::format("  -> the level is won: {} coins paid", event.value("reward", 0)));
    } else if (kind == "level_lost")
        print_(at + "  -> the level is lost: the time ran out");
}

// narrate() runs first because the win may be among the events not told yet, and won_ is read
// right after. A scenario that passes without a level_won event is still not a win; its failure
// text is then replaced by a general one if empty.
bool DemoRun::conclude(engine::Engine& engine, bool scenarioPassed, const std::string& failure) {
    narrate(engine);
    print_(fmt::format("demo: {} coins after the run (before: {})", storedCoins(engine), coinsBefore_.value_or(0)));
    const bool won = scenarioPassed && won_;
    if (won)
        print_("demo: won");
    else
        print_("demo: not won: " + (failure.empty() ? std::string("the level was not won") : failure));
    return won;
}

} // namespace app
