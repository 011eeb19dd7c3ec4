#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: it owns its objects and keeps the top-level ones in authored order. The
// list of owned objects is in no particular order (each object knows its place, so removing
// or moving a tree costs time in proportion to the tree); order comes from the top-level list
// and each object's children.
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

    // Creates an object at the top of the scene, or under parent (in the parent's scene).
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
    // Tears down and frees object and its descendants now. Asked again for an object whose
    // removal is under way (from a removal callback), it does nothing: that removal frees it.
    void destroyObject(SceneObject& object);
    // Moves a top-level object, with its descendants, into another scene. Both calls leave
    // alone any part of the tree that this scene does not own.
    void moveObjectTo(SceneObject& object, Scene& target);
    // Keeps the top-level list in step when an object's parent changes.
    void becameRoot(SceneObject& object);
    void stoppedBeingRoot(SceneObject& object);

private:
    bool owns(const SceneObject& object) const;
    void own(std::unique_ptr<SceneObject> object);
    // Takes object out of the owned list in constant time: the last object fills its place.
    std::unique_ptr<SceneObject> release(SceneObject& object);
    // Frees a removed tree (parents first), or keeps it until the frame ends while game code
    // is running.
    static void free(std::vector<std::unique_ptr<SceneObject>> tree);

    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

} // namespace engine
