/*
 * Runs a whole engine inside a test, on a temporary data directory of its own. The constructor and
 * restart both go through startEngine, which builds the engine from the stored options. Scenes are
 * added live from code or JSON, or loaded by name, and frames run through step, each with the same
 * frame time.
 */
#include "engine/testing/TestWorld.h"

#include "engine/EngineTypes.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Presentation.h"
#include "engine/scene/Scene.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <unistd.h>

namespace engine {
namespace {

// The process id keeps test processes running side by side apart; the counter does the same for
// worlds made within one clock tick.
std::filesystem::path makeTempDir() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto dir = std::filesystem::temp_directory_path() /
               ("hitch-test-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::TestWorld(Options options) : options_(std::move(options)), dataDir_(makeTempDir()) { startEngine(); }

TestWorld::~TestWorld() {
    // The engine ends first, so it still has its directory while shutting down and leaves no files
    // after the removal.
    engine_.reset();
    std::error_code ignored;
    // The error_code overload does not throw on a failed removal, which would end the program from
    // a destructor.
    std::filesystem::remove_all(dataDir_, ignored);
}

void TestWorld::startEngine() {
    EngineConfig config;
    config.contentDir = options_.contentDir;
    config.dataDir = dataDir_;
    config.fixedDeltaTime = options_.fixedDeltaTime;
    config.seed = options_.seed;
    config.application.platform = options_.platform;
    engine_ = std::make_unique<Engine>(std::move(config));
    registerEngineTypes(engine_->types());
    engine_->add<PhysicsWorld>();
    // Runs last, so the callback gets a registry that already holds the engine's own types.
    if (options_.registerTypes) options_.registerTypes(engine_->types());
}

void TestWorld::restart() {
    // Without this reset, startEngine would construct the new engine while the old one still had
    // the directory open. References taken from the old engine dangle afterwards.
    engine_.reset();
    startEngine();
}

Scene& TestWorld::emptyScene(std::string name) {
    return engine_->scenes().addLiveScene(std::make_unique<Scene>(std::move(name)));
}

Scene& TestWorld::sceneFromJson(std::string_view json, std::string name) {
    SceneBuild build = engine_->loader().buildScene(nlohmann::json::parse(json), name, "<test scene " + name + ">");
    if (!build) throw std::runtime_error("test scene does not load: " + build.error);
    return engine_->scenes().addLiveScene(std::move(build.scene));
}

std::string TestWorld::loadErrorOf(std::string_view json) {
    // Text that is not JSON at all throws from parse; only well-formed JSON gets as far as a
    // loader message.
    return engine_->loader().buildScene(nlohmann::json::parse(json), "Test", "<test scene Test>").error;
}

std::string TestWorld::loadErrorOfComponent(std::string_view type, std::string_view fields) {
    // Both arguments are pasted in unescaped, so fields must be a complete JSON value, such as
    // {"sortingOrder": 2}.
    return loadErrorOf(R"({"objects": [{"name": "Object", "components": [{"type": ")" + std::string(type) +
                       R"(", "fields": )" + std::string(fields) + "}]}]}");
}

Scene& TestWorld::loadScene(std::string_view name) {
    engine_->scenes().loadScene(name);
    step();
    Scene* scene = engine_->scenes().sceneByName(name);
    if (!scene) throw std::runtime_error("scene " + std::string(name) + " did not load");
    return *scene;
}

void TestWorld::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->frame(options_.frameTime);
}

void TestWorld::stepSeconds(float seconds) {
    // Rounds up to whole frames: at 1/60 s, 0.04 s is 2.4 frames and runs 3. The small subtraction
    // stops a quotient that rounding leaves just above 60 from costing a 61st frame.
    step(static_cast<int>(std::ceil(seconds / options_.frameTime - 1e-4f)));
}

bool TestWorld::stepUntil(const std::function<bool()>& condition, float maxSeconds) {
    const float start = Time::unscaledTime();
    // The condition is tested before any frame and again after the last one, so one that already
    // holds costs no step.
    while (!condition()) {
        if (Time::unscaledTime() - start >= maxSeconds) return false;
        step();
    }
    return true;
}

std::size_t TestWorld::logLinesContaining(std::string_view text) const {
    std::size_t count = 0;
    // Counts lines, not occurrences; an event without a text counts as empty.
    for (const auto& line : trace("log"))
        if (line.value("text", std::string()).find(text) != std::string::npos) ++count;
    return count;
}

std::string TestWorld::openOffscreenWindow(glm::ivec2 size, Window::Profile profile) {
    Window::Settings settings;
    settings.profile = profile;
    settings.size = size;
    settings.videoDriver = "offscreen";
    return Presentation::addTo(*engine_, settings);
}

} // namespace engine
