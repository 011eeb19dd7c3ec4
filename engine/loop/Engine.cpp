/*
 * Builds the engine's parts, drives them one frame at a time and takes them down in a set order.
 * Component callbacks run through FrameLoop and system hooks through forEachSystem, with the
 * accumulator deciding how many fixed steps a frame gets. Removals asked for during a frame wait
 * as Refs until after rendering, and the Graveyard frees memory once they are done. Log lines and
 * store writes are copied into the trace by listeners that capture this, so they depend on the
 * trace outliving both sources.
 */
#include "engine/loop/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/loop/CallbackGuard.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/MainThreadQueue.h"
#include "engine/platform/Application.h"
#include "engine/routine/Scheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/Graveyard.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace engine {
namespace {

// Gives a JSON object in each case, so the caller can add "key" to it: an int 5 becomes {"type":
// "int", "value": 5}, an empty optional {"deleted": true}.
nlohmann::json storeValueJson(const std::optional<KeyValueStore::Value>& value) {
    if (!value) return {{"deleted", true}};
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int32_t>) return {{"type", "int"}, {"value", v}};
            else if constexpr (std::is_same_v<V, float>) return {{"type", "float"}, {"value", v}};
            else return {{"type", "string"}, {"value", v}};
        },
        *value);
}

} // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), trace_(std::make_unique<Trace>()), types_(std::make_unique<TypeRegistry>()),
      resources_(std::make_unique<Resources>()), loop_(std::make_unique<FrameLoop>()),
      components_(std::make_unique<ComponentIndex>()), scheduler_(std::make_unique<Scheduler>()),
      mainThread_(std::make_unique<MainThreadQueue>()),
      application_(std::make_unique<Application>(config_.application)) {
    // The throw comes before current_ is written, and no destructor body runs for an engine that
    // failed to construct, so the one already running stays current.
    if (current_) throw std::logic_error("only one engine may run at a time");
    current_ = this;
    Time::reset(config_.fixedDeltaTime);
    Random::seed(config_.seed);
    logListener_ = Log::addListener([this](LogLevel level, std::string_view text) {
        trace_->record("log", {{"level", logLevelName(level)}, {"text", text}});
    });
    loader_ = std::make_unique<SceneLoader>(*types_, *resources_, config_.contentDir);
    resources_->setLoader(*loader_);
    store_ = std::make_unique<KeyValueStore>(config_.dataDir / "progress.db");
    store_->setWriteObserver([this](std::string_view key, const std::optional<KeyValueStore::Value>& value) {
        auto fields = storeValueJson(value);
        fields["key"] = key;
        trace_->record("store_write", std::move(fields));
    });
    scenes_ = std::make_unique<SceneManager>(*loader_, *trace_);
}

// Scenes go first, while the systems are still there for the removal callbacks. The second freeAll
// takes whatever shutdown and the resets left behind, and the log listener stays until the last
// counts are written.
Engine::~Engine() {
    scenes_->unloadAll();
    Graveyard::freeAll();
    shutdownSystems();
    scenes_.reset();
    resources_.reset();
    Graveyard::freeAll();
    // Still heard by the trace: the counts of failures that were repeating to the end.
    CallbackGuard::flushRepeats();
    Log::removeListener(logListener_);
    current_ = nullptr;
}

Engine& Engine::current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

void Engine::addSystem(std::type_index type, std::unique_ptr<System> system) {
    if (findSystem(type)) throw std::logic_error("a system of this type was added already");
    systems_.push_back(SystemEntry{type, std::move(system)});
    // Refers to the heap object, not the list entry, so it stays valid if start() adds another
    // system and the vector grows. Being listed already, the system can also be found from its own
    // start().
    System& added = *systems_.back().system;
    CallbackGuard::run(added.systemName(), "start", [&added] { added.start(); });
}

// Matches the exact type the system was added as, which makes the static_cast in get() valid;
// asking for a base class finds nothing.
System* Engine::findSystem(std::type_index type) const {
    for (const auto& entry : systems_)
        if (entry.type == type) return entry.system.get();
    return nullptr;
}

// Guards each system separately, so a hook that throws is logged and the systems after it still
// get theirs.
template <class F>
void Engine::forEachSystem(const char* hook, F&& f) {
    for (auto& entry : systems_) {
        System& system = *entry.system;
        CallbackGuard::run(system.systemName(), hook, [&] { f(system); });
    }
}

void Engine::shutdownSystems() {
    // Each shutdown() runs before any system is freed, so one may still reach another here.
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) {
        System& system = *it->system;
        CallbackGuard::run(system.systemName(), "shutdown", [&system] { system.shutdown(); });
    }
    while (!systems_.empty()) systems_.pop_back();
}

void Engine::frame(float unscaledDelta) {
    Time::beginFrame(std::clamp(unscaledDelta, 0.0f, config_.maximumDeltaTime));
    forEachSystem("pollEvents", [](System& s) { s.pollEvents(); });
    mainThread_->drain();
    scenes_->buildPendingAsync();
    // Starts what the queue and the scene build just added, before its first fixedUpdate. The
    // second call below does the same for components made during the fixed steps, ahead of update.
    loop_->runStarts();
    fixedSteps();
    loop_->runStarts();
    loop_->runUpdates();
    scheduler_->runDue();
    loop_->runLateUpdates();
    // How far time has run into the next step: 0.005 s left of a 0.02 s step gives 0.25. The
    // tolerance in fixedSteps can leave the accumulator a hair below zero, hence the clamp.
    const float interpolation = std::clamp(accumulator_ / Time::fixedDeltaTime(), 0.0f, 1.0f);
    forEachSystem("render", [interpolation](System& s) { s.render(interpolation); });
    destroyPending();
    scenes_->completePending();
    Graveyard::freeAll();
    forEachSystem("endFrame", [](System& s) { s.endFrame(); });
    CallbackGuard::endFrame();
}

// Spends the frame's time in whole steps and carries the rest over. With a 0.02 s step, 0.005 s
// carried and a 0.05 s frame make 0.055 s: two steps run and 0.015 s stays. A short frame may run
// none.
void Engine::fixedSteps() {
    using Clock = std::chrono::steady_clock;
    accumulator_ += Time::deltaTime();
    lastFramePhysicsSeconds_ = 0.0;
    const float step = Time::fixedDeltaTime();
    // A small tolerance keeps float drift from dropping a step that is due.
    while (accumulator_ + 1e-6f >= step) {
        accumulator_ -= step;
        Time::setInFixedStep(true);
        loop_->runFixedUpdates();
        const Clock::time_point physicsBegins = Clock::now();
        // Three separate passes, so every system has prepared before any steps, and all have
        // stepped before any reads the result.
        forEachSystem("beforePhysicsStep", [step](System& s) { s.beforePhysicsStep(step); });
        forEachSystem("physicsStep", [step](System& s) { s.physicsStep(step); });
        forEachSystem("afterPhysicsStep", [step](System& s) { s.afterPhysicsStep(step); });
        lastFramePhysicsSeconds_ += std::chrono::duration<double>(Clock::now() - physicsBegins).count();
        Time::setInFixedStep(false);
    }
}

// The mark makes a second request for the same object do nothing.
void Engine::destroy(SceneObject& object) {
    if (object.pendingDestroy()) return;
    object.markPendingDestroy();
    pendingObjects_.emplace_back(object);
}

// Repeated requests may queue a component twice; the first removal empties the other Ref, and
// destroyPending skips it.
void Engine::destroy(Component& component) { pendingComponents_.emplace_back(component); }

void Engine::destroyImmediate(SceneObject& object) { object.scene().destroyObject(object); }

void Engine::destroyImmediate(Component& component) { component.sceneObject().removeComponent(component); }

void Engine::destroyPending() {
    // Removal callbacks may ask for more removals; those wait for the next frame's end.
    auto components = std::move(pendingComponents_);
    auto objects = std::move(pendingObjects_);
    pendingComponents_.clear();
    pendingObjects_.clear();
    for (auto& c : components)
        if (Component* component = c.get()) destroyImmediate(*component);
    // An object may have gone already, through destroyImmediate or with its parent earlier in this
    // loop; its Ref is then empty.
    for (auto& o : objects)
        if (SceneObject* object = o.get()) destroyImmediate(*object);
}

void Engine::setApplicationPaused(bool paused) {
    // Set before the hooks run, so applicationPaused() already gives the new state inside them.
    // frame() does not consult it.
    paused_ = paused;
    trace_->record("app_pause", {{"paused", paused}});
    forEachSystem("applicationPause", [paused](System& s) { s.applicationPause(paused); });
    loop_->broadcastApplicationPause(paused);
}

Component* Engine::findFirstOfType(std::type_index type) const { return components_->first(type); }

// A name with a '/' is looked up as a path in each scene, anything else is compared with every
// object's name. An inactive match is passed over and the search goes on.
SceneObject* Engine::findObject(std::string_view nameOrPath) const {
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (Scene* scene : scenes_->loadedScenes()) {
        if (isPath) {
            if (SceneObject* o = scene->find(nameOrPath); o && o->activeInHierarchy()) return o;
            continue;
        }
        for (SceneObject* o : scene->allObjects())
            if (o->name() == nameOrPath && o->activeInHierarchy()) return o;
    }
    return nullptr;
}

} // namespace engine
