#include "engine/loop/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/loop/EngineSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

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
    : config_(std::move(config)), application_(config_.application) {
    if (current_) throw std::logic_error("only one engine may run at a time");
    current_ = this;
    Time::reset(config_.fixedDeltaTime);
    Random::seed(config_.seed);
    logListener_ = Log::addListener([this](LogLevel level, std::string_view text) {
        trace_.record("log", {{"level", logLevelName(level)}, {"text", text}});
    });
    loader_ = std::make_unique<SceneLoader>(types_, resources_, config_.contentDir);
    resources_.setLoader(*loader_);
    store_ = std::make_unique<KeyValueStore>(config_.dataDir / "progress.db");
    store_->setWriteObserver([this](std::string_view key, const std::optional<KeyValueStore::Value>& value) {
        auto fields = storeValueJson(value);
        fields["key"] = key;
        trace_.record("store_write", std::move(fields));
    });
    scenes_ = std::make_unique<SceneManager>(*loader_, trace_);
}

Engine::~Engine() {
    scenes_->unloadAll();
    scenes_.reset();
    Log::removeListener(logListener_);
    current_ = nullptr;
}

Engine& Engine::current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

void Engine::frame(float unscaledDelta) {
    Time::beginFrame(std::clamp(unscaledDelta, 0.0f, config_.maximumDeltaTime));
    for (EngineSystem* s : systems_) s->pollEvents();
    mainThread_.drain();
    scenes_->buildPendingAsync();
    loop_.runStarts();
    fixedSteps();
    loop_.runStarts();
    loop_.runUpdates();
    scheduler_.runDue();
    loop_.runLateUpdates();
    for (EngineSystem* s : systems_) s->render();
    destroyPending();
    scenes_->completePending();
}

void Engine::fixedSteps() {
    accumulator_ += Time::deltaTime();
    const float step = Time::fixedDeltaTime();
    // A small tolerance keeps float drift from dropping a step that is due.
    while (accumulator_ + 1e-6f >= step) {
        accumulator_ -= step;
        Time::setInFixedStep(true);
        loop_.runFixedUpdates();
        for (EngineSystem* s : systems_) s->physicsStep(step);
        Time::setInFixedStep(false);
    }
}

void Engine::destroy(SceneObject& object) {
    if (object.pendingDestroy()) return;
    object.markPendingDestroy();
    pendingObjects_.emplace_back(object);
}

void Engine::destroy(Component& component) { pendingComponents_.emplace_back(component); }

void Engine::destroyImmediate(SceneObject& object) { object.scene().destroyObject(object); }

void Engine::destroyPending() {
    // Removal callbacks may ask for more removals; those wait for the next frame's end.
    auto components = std::move(pendingComponents_);
    auto objects = std::move(pendingObjects_);
    pendingComponents_.clear();
    pendingObjects_.clear();
    for (auto& c : components)
        if (Component* component = c.get()) component->sceneObject().removeComponent(*component);
    for (auto& o : objects)
        if (SceneObject* object = o.get()) destroyImmediate(*object);
}

void Engine::setApplicationPaused(bool paused) {
    paused_ = paused;
    trace_.record("app_pause", {{"paused", paused}});
    loop_.broadcastApplicationPause(paused);
}

Component* Engine::findFirstComponent(const std::function<bool(const Component&)>& matches) const {
    for (Scene* scene : scenes_->loadedScenes())
        for (SceneObject* object : scene->allObjects()) {
            if (!object->activeInHierarchy()) continue;
            for (const auto& component : object->components())
                if (component->alive() && matches(*component)) return component.get();
        }
    return nullptr;
}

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
