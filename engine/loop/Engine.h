#pragma once

#include "engine/core/Trace.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/MainThreadQueue.h"
#include "engine/platform/Application.h"
#include "engine/routine/Scheduler.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class EngineSystem;

struct EngineConfig {
    std::filesystem::path contentDir;
    // Where the store file (progress.db) and other player data live.
    std::filesystem::path dataDir;
    // Seconds of game time one physics step covers.
    float fixedDeltaTime = 0.02f;
    // A frame longer than this (a stall) is counted as this long, so physics catches up
    // in bounded steps.
    float maximumDeltaTime = 1.0f / 3.0f;
    uint32_t seed = 1;
    Application::Settings application;
};

// The running engine: it owns the scenes, the store, the trace and the loop, and runs one
// frame at a time in a fixed order (docs/architecture.md). One exists at a time; game
// code reaches it through Engine::current().
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool running() { return current_ != nullptr; }

    const EngineConfig& config() const { return config_; }
    TypeRegistry& types() { return types_; }
    Resources& resources() { return resources_; }
    const SceneLoader& loader() const { return *loader_; }
    SceneManager& scenes() { return *scenes_; }
    KeyValueStore& store() { return *store_; }
    Trace& trace() { return trace_; }
    FrameLoop& loop() { return loop_; }
    Scheduler& scheduler() { return scheduler_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Application& application() { return application_; }

    void addSystem(EngineSystem& system) { systems_.push_back(&system); }
    void removeSystem(EngineSystem& system) { std::erase(systems_, &system); }

    // Runs one frame that lasted unscaledDelta seconds.
    void frame(float unscaledDelta);

    // Removes the object (and its children) at the end of the frame.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Removes the object (and its children) now.
    void destroyImmediate(SceneObject& object);

    // The app goes to the background (true) or comes back (false): every component that
    // listens hears it.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    // First component of type T on an object active in the hierarchy, over every loaded scene.
    template <class T>
    T* findFirst() const {
        return static_cast<T*>(findFirstComponent([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
    }
    // First component that matches, on an object active in the hierarchy, over every loaded
    // scene in load order and each scene's objects in authored order.
    Component* findFirstComponent(const std::function<bool(const Component&)>& matches) const;
    // First active object with this name (or '/' path from the top of a scene).
    SceneObject* findObject(std::string_view nameOrPath) const;

private:
    void fixedSteps();
    void destroyPending();

    static inline Engine* current_ = nullptr;

    EngineConfig config_;
    int logListener_ = 0;
    Trace trace_;
    TypeRegistry types_;
    Resources resources_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<KeyValueStore> store_;
    FrameLoop loop_;
    Scheduler scheduler_;
    MainThreadQueue mainThread_;
    Application application_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<EngineSystem*> systems_;
    std::vector<Ref<SceneObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    float accumulator_ = 0.0f;
    bool paused_ = false;
};

} // namespace engine
