#pragma once

#include "engine/core/Ref.h"
#include "engine/loop/System.h"
#include "engine/platform/Application.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Component;
class ComponentIndex;
class FrameLoop;
class KeyValueStore;
class MainThreadQueue;
class Resources;
class SceneLoader;
class SceneManager;
class SceneObject;
class Scheduler;
class Trace;
class TypeRegistry;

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

// The running engine: it owns the scenes, the store, the trace, the systems and the loop,
// and runs one frame at a time in a fixed order (docs/architecture.md). One exists at a
// time; game code reaches it through Engine::current().
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool running() { return current_ != nullptr; }

    const EngineConfig& config() const { return config_; }
    TypeRegistry& types() { return *types_; }
    Resources& resources() { return *resources_; }
    const SceneLoader& loader() const { return *loader_; }
    SceneManager& scenes() { return *scenes_; }
    KeyValueStore& store() { return *store_; }
    Trace& trace() { return *trace_; }
    FrameLoop& loop() { return *loop_; }
    Scheduler& scheduler() { return *scheduler_; }
    MainThreadQueue& mainThread() { return *mainThread_; }
    Application& application() { return *application_; }
    ComponentIndex& components() { return *components_; }
    const ComponentIndex& components() const { return *components_; }

    // Adds a system of type T (one per type), made from args, and starts it. Systems are
    // driven in the order they were added and shut down in reverse order.
    template <class T, class... A>
    T& add(A&&... args) {
        auto system = std::make_unique<T>(std::forward<A>(args)...);
        T& added = *system;
        addSystem(std::type_index(typeid(T)), std::move(system));
        return added;
    }
    // The system of type T, or null when none was added.
    template <class T>
    T* get() const {
        return static_cast<T*>(findSystem(std::type_index(typeid(T))));
    }

    // Runs one frame that lasted unscaledDelta seconds.
    void frame(float unscaledDelta);
    // Seconds of wall-clock time the last frame spent in the systems' physics hooks (from the
    // first beforePhysicsStep to the last afterPhysicsStep of each fixed step, added up), so
    // a frame's game logic can be told from its physics. 0 for a frame without a fixed step.
    double lastFramePhysicsSeconds() const { return lastFramePhysicsSeconds_; }

    // Removes the object (and its children) at the end of the frame.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Removes the object (and its children) now: onDisable and onDestroy run and every Ref
    // to them empties before this returns. Called from inside a callback, the memory is
    // kept until the end of the frame, so the code that is running stays safe.
    void destroyImmediate(SceneObject& object);
    void destroyImmediate(Component& component);

    // The app goes to the background (true) or comes back (false): every system and every
    // component that listens hears it.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    // The first live component of exactly type T: its object active in the hierarchy of a
    // loaded scene, whether or not the component is enabled. "First" is the one that became
    // live earliest. Costs a lookup, not a scan, also when there is none.
    template <class T>
    T* findFirst() const {
        return static_cast<T*>(findFirstOfType(std::type_index(typeid(T))));
    }
    Component* findFirstOfType(std::type_index type) const;
    // First active object with this name (or '/' path from the top of a scene).
    SceneObject* findObject(std::string_view nameOrPath) const;

private:
    void addSystem(std::type_index type, std::unique_ptr<System> system);
    System* findSystem(std::type_index type) const;
    template <class F>
    void forEachSystem(const char* hook, F&& f);
    void shutdownSystems();
    void fixedSteps();
    void destroyPending();

    static inline Engine* current_ = nullptr;

    EngineConfig config_;
    int logListener_ = 0;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<TypeRegistry> types_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<FrameLoop> loop_;
    std::unique_ptr<ComponentIndex> components_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<MainThreadQueue> mainThread_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<SceneManager> scenes_;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<System> system;
    };
    std::vector<SystemEntry> systems_;
    std::vector<Ref<SceneObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    float accumulator_ = 0.0f;
    double lastFramePhysicsSeconds_ = 0.0;
    bool paused_ = false;
};

} // namespace engine
