// Loading "GamePlay" with level 1 of the career chosen, headless, as a player gets it the first
// time in a run: a new engine (no template read yet), the scene built from its file and made
// live, then its first frame (level 1 switched on, the tractor spawned, the bodies built).
//   - BM_LoadGamePlay/10: the real scene file with its ten levels;
//   - BM_LoadGamePlay/1: the same file's data with only level 1 in its World and in the level
//     and spawn lists, built in the bench from the real file;
//   - BM_InactiveLevels: the other nine levels of the real file alone, placed inactive as the
//     scene places them, in a scene of their own.
// The figure to hold: the ten levels cost the one-level load plus no more than the nine
// inactive levels on their own (LoadGamePlay/10 - LoadGamePlay/1 ~ InactiveLevels); objects
// counts the scene objects each built.
#include "GameBench.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

constexpr const char* kPlayed = "Career_01";

json gamePlayFile() {
    std::ifstream in(std::filesystem::path(HITCH_CONTENT_DIR) / "scenes" / "GamePlay.json");
    return json::parse(in);
}

json& topObject(json& scene, const std::string& name) {
    for (json& object : scene.at("objects"))
        if (object.at("name") == name) return object;
    throw std::runtime_error("GamePlay has no " + name);
}

bool namesPlayedLevel(const json& reference) {
    return reference.get<std::string>().starts_with(std::string("@World/") + kPlayed);
}

// Keeps in each list of references only those into the level played.
void keepPlayedLevelIn(json& list) {
    json kept = json::array();
    for (const json& reference : list)
        if (namesPlayedLevel(reference)) kept.push_back(reference);
    list = kept;
}

// The real scene with only the played level in its World, its level manager and its car loader.
json gamePlayWithOneLevel() {
    json scene = gamePlayFile();
    json& levels = topObject(scene, "World").at("children");
    json kept = json::array();
    for (const json& level : levels)
        if (level.at("name") == kPlayed) kept.push_back(level);
    levels = kept;
    for (json& mode : topObject(scene, "Levels").at("components").at(0).at("fields").at("_levelsData")) {
        keepPlayedLevelIn(mode.at("Levels"));
        keepPlayedLevelIn(mode.at("Checkpoints"));
        mode.at("LevelReward").get_ref<json::array_t&>().resize(mode.at("Levels").size());
    }
    for (json& point : topObject(scene, "CarLoader").at("components").at(0).at("fields").at("CreatePoint"))
        keepPlayedLevelIn(point.at("SpawnPoints"));
    return scene;
}

// The real scene's levels but the played one, alone under a World of their own.
json inactiveLevelsAlone() {
    json scene = gamePlayFile();
    json world = topObject(scene, "World");
    json others = json::array();
    for (const json& level : world.at("children"))
        if (level.at("name") != kPlayed) others.push_back(level);
    world["children"] = others;
    return json{{"objects", json::array({world})}};
}

void chooseLevelOne() {
    game::DataController::lastSelectedGameMode(0);
    game::ApplicationController::SelectedLevel = 1;
}

// Times fn on a new engine each iteration; the engine's making and ending are left out. With
// a path given, the object there must be live after fn, or the benchmark is skipped.
template <class F>
void eachOnNewEngine(benchmark::State& state, const char* mustBeLive, F&& fn) {
    std::size_t objects = 0;
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::TestWorld>(bench::gameWorldOptions());
        chooseLevelOne();
        state.ResumeTiming();
        objects = fn(*world).allObjects().size();
        state.PauseTiming();
        found = found && (!mustBeLive || world->engine().findObject(mustBeLive));
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    if (!found) state.SkipWithError(std::string("no live ").append(mustBeLive).append(" after the load").c_str());
}

void BM_LoadGamePlay(benchmark::State& state) {
    const bool allLevels = state.range(0) == 10;
    // Parsed in the timed part as the file is, so the two differ only by the levels.
    const std::string oneLevel = gamePlayWithOneLevel().dump();
    eachOnNewEngine(state, "CarLoader/Tractor_01", [&](engine::TestWorld& world) -> engine::Scene& {
        if (allLevels) {
            engine::Scene& scene = world.loadScene("GamePlay"); // built and made live at the frame's end
            world.step(); // the first frame's starts: the level, the vehicle, the screen
            return scene;
        }
        engine::SceneBuild build = world.engine().loader().buildScene(json::parse(oneLevel), "GamePlay", "<GamePlay, one level>");
        if (!build) throw std::runtime_error(build.error);
        engine::Scene& scene = world.engine().scenes().addLiveScene(std::move(build.scene));
        world.step(); // the first frame's starts
        return scene;
    });
}
BENCHMARK(BM_LoadGamePlay)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InactiveLevels(benchmark::State& state) {
    const std::string levels = inactiveLevelsAlone().dump();
    eachOnNewEngine(state, nullptr, [&](engine::TestWorld& world) -> engine::Scene& {
        return world.sceneFromJson(levels, "Levels");
    });
}
BENCHMARK(BM_InactiveLevels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
