/*
 * Queues scene loads and unloads by name and applies them later, so a scene is not replaced in the
 * middle of the code that asked for it. Requests wait in requests_; buildPendingAsync() attaches
 * built scenes to the asynchronous ones, and completePending() then hands the ready ones in order
 * to addLiveScene() or unload(). scenes_ owns the ordinary scenes, keepAlive_ owns the one that
 * single loads leave alone, and active_ only points into scenes_. An asynchronous load therefore
 * needs buildPendingAsync() to run before completePending() can finish it.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {
namespace {

const char* modeName(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "single" : "additive"; }

} // namespace

SceneManager::SceneManager(const SceneLoader& loader, Trace& trace) : loader_(loader), trace_(trace) {}

SceneManager::~SceneManager() { unloadAll(); }

void SceneManager::loadScene(std::string_view name, LoadSceneMode mode) {
    trace_.record("scene_load_requested", {{"scene", name}, {"mode", modeName(mode)}});
    // With no operation attached, buildPendingAsync() passes this request over and complete()
    // builds the scene itself. The name is copied because the view may not outlive the call.
    requests_.push_back(Request{std::string(name), mode, nullptr, nullptr, false});
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    operation->sceneName = std::string(name);
    trace_.record("scene_load_requested", {{"scene", name}, {"mode", modeName(mode)}, {"async", true}});
    requests_.push_back(Request{std::string(name), mode, operation, nullptr, false});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<AsyncOperation>();
    operation->sceneName = std::string(name);
    // The mode is only there to fill the field: complete() does not read it for an unload.
    requests_.push_back(Request{std::string(name), LoadSceneMode::Additive, operation, nullptr, true});
    return operation;
}

void SceneManager::buildPendingAsync() {
    for (auto& request : requests_) {
        // Leaves out plain loads, unloads, scenes already built and loads that have failed, so a
        // request is built at most once however often this runs.
        if (!request.operation || request.unload || request.built || request.operation->failed) continue;
        SceneBuild build = loader_.loadScene(request.name);
        if (!build) {
            reportFailedLoad(request.name, build.error);
            // The request stays queued after a failure, so that completePending() still finishes
            // its operation and raises completed.
            request.operation->failed = true;
            continue;
        }
        request.built = std::move(build.scene);
        // Built but not yet live; complete() sets the last tenth.
        request.operation->progress = 0.9f;
    }
}

void SceneManager::completePending() {
    // Loads that are asked for while completing (in awake, say) wait for the next frame.
    auto pending = std::move(requests_);
    requests_.clear();
    for (auto& request : pending) {
        // An asynchronous load asked for after this frame's buildPendingAsync() has no scene yet.
        // It goes back into the queue, as complete() would otherwise build it on the spot like a
        // plain load.
        const bool asyncNotBuilt = request.operation && !request.unload && !request.built && !request.operation->failed;
        if (asyncNotBuilt) {
            requests_.push_back(std::move(request));
            continue;
        }
        complete(request);
    }
}

void SceneManager::complete(Request& request) {
    if (request.unload) {
        unload(request.name);
    } else if (!request.operation || !request.operation->failed) {
        std::unique_ptr<Scene> scene = std::move(request.built);
        // Only plain loads get here without a scene. Building comes before addLiveScene(), which
        // may unload the others, so a failed build leaves the loaded scenes untouched.
        if (!scene) {
            SceneBuild build = loader_.loadScene(request.name);
            if (!build) {
                reportFailedLoad(request.name, build.error);
                return;
            }
            scene = std::move(build.scene);
        }
        addLiveScene(std::move(scene), request.mode);
    }
    // Failed loads and unloads that found no scene finish here too, so isDone alone does not mean
    // success; a listener to a load must also look at failed.
    if (request.operation) {
        request.operation->progress = 1.0f;
        request.operation->isDone = true;
        request.operation->completed.raise();
    }
}

void SceneManager::reportFailedLoad(const std::string& name, const std::string& error) {
    Log::error("scene '{}' could not be loaded: {}", name, error);
    trace_.record("scene_load_failed", {{"scene", name}, {"error", error}});
}

Scene& SceneManager::addLiveScene(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
    // The old scenes go first, which also leaves active_ null until the new scene takes over
    // below.
    if (mode == LoadSceneMode::Single) unloadLoadedScenes();
    Scene& added = *scene;
    scenes_.push_back(std::move(scene));
    // Set before goLive() so that callbacks run by it already see the right active scene. An
    // additive load takes over only when there is none.
    if (mode == LoadSceneMode::Single || !active_) active_ = &added;
    added.goLive();
    trace_.record("scene_loaded", {{"scene", added.name()}, {"mode", modeName(mode)}});
    sceneLoaded.raise(added, mode);
    return added;
}

void SceneManager::unloadLoadedScenes() {
    while (!scenes_.empty()) unload(scenes_.back()->name());
}

void SceneManager::unload(std::string_view name) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->name() == name; });
    if (it == scenes_.end()) {
        Log::warning("scene '{}' is not loaded, nothing to unload", name);
        return;
    }
    // Ownership moves to this local, so the scene and its name outlive the erase. The name
    // parameter may be a view of that very name, as it is when unloadLoadedScenes() calls.
    std::unique_ptr<Scene> scene = std::move(*it);
    scenes_.erase(it);
    // The oldest remaining scene takes over: with A, B and C loaded and A active, unloading A
    // makes B active.
    if (active_ == scene.get()) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    scene->destroyAll();
    trace_.record("scene_unloaded", {{"scene", scene->name()}});
    sceneUnloaded.raise(*scene);
}

Scene* SceneManager::activeScene() const { return active_; }

void SceneManager::setActiveScene(Scene& scene) {
    // A scene that is not in scenes_ is ignored, and that includes the keep-alive scene.
    for (const auto& s : scenes_)
        if (s.get() == &scene) active_ = &scene;
}

Scene* SceneManager::sceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    if (keepAlive_ && keepAlive_->name() == name) return keepAlive_.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    if (keepAlive_) out.push_back(keepAlive_.get());
    return out;
}

Scene& SceneManager::keepAliveScene() {
    if (!keepAlive_) {
        keepAlive_ = std::make_unique<Scene>("DontDestroyOnLoad");
        keepAlive_->goLive();
    }
    return *keepAlive_;
}

void SceneManager::dontDestroyOnLoad(SceneObject& object) {
    if (object.parent()) {
        Log::warning("only top-level objects can be kept across scene loads: {}", object.path());
        return;
    }
    // Already kept. While no keep-alive scene exists the pointer is null and matches no object's
    // scene, so the move below goes ahead and creates it.
    if (&object.scene() == keepAlive_.get()) return;
    object.scene().moveObjectTo(object, keepAliveScene());
}

void SceneManager::unloadAll() {
    // Pending requests are dropped without being completed, so their operations never raise
    // completed.
    requests_.clear();
    unloadLoadedScenes();
    if (keepAlive_) keepAlive_->destroyAll();
    keepAlive_.reset();
    active_ = nullptr;
}

} // namespace engine
