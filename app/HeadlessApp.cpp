/*
 * Carries a run from parsed options to an exit status, in a window or headless. run() checks the
 * inputs, builds the engine and its systems in a deliberate order, loads the first scene, steps
 * frames until something ends the loop, and reports. A script file and the demo both end up in
 * scenario_, so one ScenarioRunner plays either, and demo_ tells them apart afterwards. windowed_
 * is settled before audio is added, since it picks the sound output and later the length of the
 * frames.
 */
#include "app/HeadlessApp.h"

#include "app/FrameClock.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/AccelerometerSteps.h"
#include "engine/render/Presentation.h"
#include "engine/render/RenderSystem.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequests.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/ScenarioRunner.h"
#include "game/GameComponents.h"
#include "game/progress/DataController.h"
#include "packages/Packages.h"
#include "packages/android/DesktopPreferences.h"
#include "engine/core/Trace.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string_view>

namespace app {
namespace {

// Holds only when there is neither --seconds nor a scenario.
constexpr float kDefaultSeconds = 10.0f;
// Frame times add up in float: a run due to end within this many seconds has ended.
constexpr float kTimeSlack = 1e-4f;

template <class... A>
void complain(fmt::format_string<A...> format, A&&... args) {
    fmt::print(stderr, "hitch: {}\n", fmt::format(format, std::forward<A>(args)...));
}

// A default-made json is null, so an option left out shows in the trace as null and not as an
// empty string.
nlohmann::json pathOrNull(const std::optional<std::filesystem::path>& path) {
    return path ? nlohmann::json(path->string()) : nlohmann::json();
}

// Looks for the failure in the trace; an event for another scene does not count.
bool sceneFailed(engine::Engine& engine, const std::string& scene) {
    for (const auto& event : engine.trace().events("scene_load_failed"))
        if (event.value("scene", std::string()) == scene) return true;
    return false;
}

void recordFinished(engine::Engine& engine, std::string_view reason) {
    engine.trace().record("run_finished", {{"reason", reason},
                                           {"frames", engine::Time::frameCount()},
                                           {"seconds", engine::Time::unscaledTime()}});
}

} // namespace

int HeadlessApp::run() {
    // Comes before the engine is made, so --fresh-data removes the old files before an engine is
    // given the data directory.
    if (auto stop = prepare()) return *stop;

    engine::Engine engine(engineConfig());
    engine::registerEngineTypes(engine.types());
    engine.add<engine::PhysicsWorld>();
    game::registerComponents(engine.types());
    if (!options_.headless) windowed_ = openWindow(engine);
    // Other runs go on headless without a window, but a capture would have nothing to draw;
    // openWindow() has already printed the reason.
    if (options_.capture && !windowed_) return kExitFailed;
    // Headless runs mix silently, so their traces stay the same from run to run.
    engine.add<engine::AudioSystem>(windowed_ ? engine::AudioSystem::Output::Device : engine::AudioSystem::Output::Silent,
                                    options_.contentDir);
    // After the window, so the tilt keys of a frame move the tilt in that frame.
    engine.add<engine::Accelerometer>();
    packages::addPackageSystems(engine);
    engine.add<engine::WebRequests>(webSettings());
    if (options_.trace && !engine.trace().writeTo(*options_.trace)) {
        complain("cannot write the trace file {}", options_.trace->string());
        return kExitBadArguments;
    }
    engine.trace().record("run_started", startFields());
    // The demo's scenario depends on the stored vehicle, so it is built here with the engine up
    // and not in prepare(). It sets scenario_, which the next block tests.
    if (options_.demo && !prepareDemo()) return kExitFailed;

    std::optional<engine::ScenarioRunner> runner;
    if (scenario_) {
        runner.emplace(engine);
        packages::addPackageSteps(*runner, engine);
        engine::addAccelerometerSteps(*runner);
        // Loaded after the extra steps are added, so that a scenario can use them.
        if (!runner->load(*scenario_)) {
            recordFinished(engine, "scenario_invalid");
            return report(engine, *runner);
        }
    }
    if (!loadFirstScene(engine)) {
        complain("the first scene '{}' could not be loaded (see the log above)", options_.scene);
        if (runner) runner->abort("the first scene did not load");
        recordFinished(engine, "scene_load_failed");
        return kExitFailed;
    }
    // runFrames() is evaluated as an argument, so the whole loop is over before the totals are
    // recorded.
    recordFinished(engine, runFrames(engine, runner ? &*runner : nullptr));
    if (options_.fps)
        for (const std::string& line : frameRates_.lines()) fmt::print("hitch: {}\n", line);
    // A failed capture returns before report(), so it decides the exit status even when the
    // scenario passed.
    if (options_.capture && !writeCapture(engine)) return kExitFailed;
    return runner ? report(engine, *runner) : kExitOk;
}

// addTo() answers with an empty string on success and the reason otherwise. An offscreen window is
// allowed only for --capture.
bool HeadlessApp::openWindow(engine::Engine& engine) const {
    engine::Window::Settings settings;
    settings.fullscreen = options_.fullscreen;
    if (options_.gles) settings.profile = engine::Window::Profile::Es30;
    settings.antiAliasing = options_.antiAliasing;
    settings.allowOffscreen = options_.capture.has_value();
    const std::string whyNot = engine::Presentation::addTo(engine, settings);
    if (whyNot.empty()) return true;
    if (options_.capture) complain("--capture needs a window, and there is none: {}", whyNot);
    else fmt::print("hitch: {}; running headless\n", whyNot);
    return false;
}

bool HeadlessApp::writeCapture(engine::Engine& engine) const {
    auto* renderer = engine.get<engine::RenderSystem>();
    // A missing renderer becomes an error text too, so both failures share the branch below.
    const std::string error = renderer ? renderer->capture(*options_.capture) : "the renderer did not start";
    if (!error.empty()) {
        complain("--capture {}: {}", options_.capture->string(), error);
        return false;
    }
    fmt::print("hitch: captured the last frame to {}\n", options_.capture->string());
    return true;
}

engine::EngineConfig HeadlessApp::engineConfig() const {
    engine::EngineConfig config;
    config.contentDir = options_.contentDir;
    config.dataDir = options_.dataDir;
    config.seed = options_.seed;
    config.application.offline = options_.offline;
    return config;
}

engine::WebRequests::Settings HeadlessApp::webSettings() const {
    engine::WebRequests::Settings settings;
    if (options_.services) settings.servicesFile = *options_.services;
    return settings;
}

// Returns the exit status to stop with, or nothing to go on. Deleting the store comes last, so a
// mistyped content directory or script does not cost the player their progress.
std::optional<int> HeadlessApp::prepare() {
    if (!std::filesystem::is_directory(options_.contentDir)) {
        complain("the content directory {} does not exist", options_.contentDir.string());
        return kExitBadArguments;
    }
    if (options_.script) {
        std::ifstream file(*options_.script);
        if (!file) {
            complain("cannot read the scenario {}", options_.script->string());
            return kExitBadArguments;
        }
        // With exceptions off, broken JSON comes back as a discarded value, which is tested next.
        scenario_ = nlohmann::json::parse(file, nullptr, false);
        if (scenario_->is_discarded()) {
            complain("the scenario {} is not valid JSON", options_.script->string());
            return kExitFailed;
        }
    }
    if (options_.freshData && !removeStore()) return kExitBadArguments;
    return std::nullopt;
}

bool HeadlessApp::prepareDemo() {
    std::string error;
    scenario_ = DemoRun::scenario(options_.contentDir, game::DataController::lastSelectedInventoryItem(), error);
    if (!scenario_) {
        complain("--demo: {}", error);
        return false;
    }
    demo_.emplace([](const std::string& line) {
        fmt::print("{}\n", line);
        // Into a pipe or file stdout is usually buffered in blocks; flushing each line lets a
        // reader follow the run as it happens.
        std::fflush(stdout);
    });
    return true;
}

bool HeadlessApp::removeStore() const {
    // The publisher's preference store is the player's data too: a fresh run starts without it.
    const std::string preferences(packages::android::DesktopPreferences::kFileName);
    // SQLite keeps recent changes in the -wal file, so it has to go together with the database.
    for (const std::string& name : {std::string("progress.db"), std::string("progress.db-wal"), std::string("progress.db-shm"), preferences}) {
        const auto file = options_.dataDir / name;
        std::error_code error;
        // A file that does not exist is no error to remove(), so an empty data directory passes. A
        // real failure stops at that file, with the earlier ones already gone.
        std::filesystem::remove(file, error);
        if (error) {
            complain("--fresh-data cannot delete {}: {}", file.string(), error.message());
            return false;
        }
    }
    return true;
}

nlohmann::json HeadlessApp::startFields() const {
    return {{"arguments", options_.arguments},
            {"scene", options_.scene},
            {"contentDir", options_.contentDir.string()},
            {"dataDir", options_.dataDir.string()},
            {"script", pathOrNull(options_.script)},
            {"seconds", options_.seconds ? nlohmann::json(*options_.seconds) : nlohmann::json()},
            {"frameTime", options_.frameTime},
            {"seed", options_.seed},
            {"freshData", options_.freshData}};
}

// One frame runs between asking for the scene and looking for its failure. It uses the fixed frame
// time even in a window and counts in the frame rates.
bool HeadlessApp::loadFirstScene(engine::Engine& engine) {
    engine.scenes().loadScene(options_.scene);
    rateClock_.lap(); // the first frame counts from here, engine and systems made
    runFrame(engine, options_.frameTime);
    return !sceneFailed(engine, options_.scene);
}

// Returns the reason for the run_finished event. When several hold at once, a finished scenario
// goes before a quit, and a quit before the time limit. All are tested before the frame, so none
// runs after the end is reached.
std::string HeadlessApp::runFrames(engine::Engine& engine, engine::ScenarioRunner* runner) {
    // Infinity is never reached, so a scenario without --seconds ends only by finishing or by a
    // quit.
    const float limit = options_.seconds.value_or(runner ? std::numeric_limits<float>::infinity() : kDefaultSeconds);
    FrameClock clock;
    while (true) {
        if (runner) {
            runner->advance();
            // Told before done() is asked, so events from the scenario's last steps are printed
            // before the loop ends.
            if (demo_) demo_->narrate(engine);
            if (runner->done()) return "scenario_finished";
        }
        if (engine.application().quitRequested()) {
            if (runner) runner->abort("the app quit before the scenario finished");
            return "quit";
        }
        // With a limit of 10, a sum of 9.99995 already counts as the end; without the slack,
        // rounding could add a frame.
        if (engine::Time::unscaledTime() + kTimeSlack >= limit) {
            if (runner) runner->abort(fmt::format("--seconds {} ran out before the scenario finished", limit));
            return "time_up";
        }
        // Headless frames have a fixed length, so runs repeat; a window runs on real time.
        runFrame(engine, windowed_ ? clock.lap() : options_.frameTime);
    }
}

void HeadlessApp::runFrame(engine::Engine& engine, float delta) {
    engine.frame(delta);
    // Asked after the frame, so one that changes the scene counts for the new scene. The duration
    // is real time and not delta, so headless runs show their true speed.
    const engine::Scene* active = engine.scenes().activeScene();
    // From the end of the frame before: what runs between frames (a scenario's steps) counts too.
    frameRates_.count(active ? active->name() : "(no scene)", rateClock_.lap());
}

// The demo has to be handled first: it has no script file, and the lines below dereference
// options_.script. Without demo_, a runner exists only because a script was given.
int HeadlessApp::report(engine::Engine& engine, const engine::ScenarioRunner& runner) {
    if (demo_) return demo_->conclude(engine, runner.passed(), runner.describeFailure()) ? kExitOk : kExitFailed;
    if (runner.passed()) {
        fmt::print("hitch: scenario {} passed\n", options_.script->string());
        return kExitOk;
    }
    complain("scenario {} failed at {}", options_.script->string(), runner.describeFailure());
    return kExitFailed;
}

} // namespace app
