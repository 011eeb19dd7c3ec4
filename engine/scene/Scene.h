#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: it owns its objects and keeps the top-level ones in authored order.
// Objects of a scene that is not live (being loaded, or a template holder) hear no
// lifecycle callbacks until the scene goes live.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool live() const { return live_; }

    // Creates an object at the top of the scene, or under parent (which must be in this scene).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    // Finds an object by a '/' path of names from the top of the scene ("Canvas/Loading").
    SceneObject* find(std::string_view path) const;
    // Every object, parents before children, in authored order.
    std::vector<SceneObject*> allObjects() const;

    // Engine side.
    // Brings the scene to life: active objects hear awake/onEnable.
    void goLive();
    // Tears down every object (onDisable, onDestroy) and frees them.
    void destroyAll();
    // Tears down and frees object and its descendants now.
    void destroyObject(SceneObject& object);
    // Moves a top-level object, with its descendants, into another scene.
    void moveObjectTo(SceneObject& object, Scene& target);
    // Keeps the top-level list in step when an object's parent changes.
    void becameRoot(SceneObject& object);
    void stoppedBeingRoot(SceneObject& object);

private:
    // Takes the objects of a removed tree out of the scene and frees them, or keeps them
    // until the frame ends while game code is running.
    void release(const std::vector<SceneObject*>& tree);

    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

} // namespace engine
