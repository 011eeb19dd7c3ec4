#pragma once

#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class SceneLoader;
class SceneObject;
class Trace;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load or unload; done once the scene is live (or gone).
struct AsyncOperation {
    std::string sceneName;
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
    Event<> completed;
};

// The loaded scenes. Loads take effect at the end of the frame that asked for them (a
// single load replaces every scene but the one for objects kept across loads); an
// asynchronous load builds its scene in the next frame's queue step and goes live at that
// frame's end. A scene that fails to build is logged and the loaded scenes stay as they are.
class SceneManager {
public:
    SceneManager(const SceneLoader& loader, Trace& trace);
    ~SceneManager();

    void loadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<AsyncOperation> unloadSceneAsync(std::string_view name);

    // Adds a scene built elsewhere (tests, tools) and brings it live now.
    Scene& addLiveScene(std::unique_ptr<Scene> scene, LoadSceneMode mode = LoadSceneMode::Additive);

    Scene* activeScene() const;
    void setActiveScene(Scene& scene);
    Scene* sceneByName(std::string_view name) const;
    std::size_t sceneCount() const { return scenes_.size(); }
    Scene& sceneAt(std::size_t index) const { return *scenes_[index]; }
    // Every loaded scene, the keep-alive scene last.
    std::vector<Scene*> loadedScenes() const;

    // Keeps a top-level object (and its children) alive across single loads.
    void dontDestroyOnLoad(SceneObject& object);
    // The scene of objects kept across loads (made on first use, always live).
    Scene& keepAliveScene();

    // Raised when a scene has gone live: the scene and how it was loaded.
    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;

    // Engine side: frame step 2 builds pending asynchronous loads; step 8 completes loads.
    void buildPendingAsync();
    void completePending();
    // Destroys every scene (engine shutdown).
    void unloadAll();

private:
    struct Request {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation; // null for a plain load
        std::unique_ptr<Scene> built;
        bool unload = false;
    };

    void complete(Request& request);
    void reportFailedLoad(const std::string& name, const std::string& error);
    // Every scene but the keep-alive one, newest first.
    void unloadLoadedScenes();
    void unload(std::string_view name);

    const SceneLoader& loader_;
    Trace& trace_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> keepAlive_;
    Scene* active_ = nullptr;
    std::vector<Request> requests_;
};

} // namespace engine
