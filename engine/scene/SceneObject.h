#pragma once

#include "engine/core/Trackable.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Scene;
class TypeInfo;

// A named thing in a scene: tag, physics layer (0-31), active flag, transform, owned
// components and children (through its transform). Objects are switched on and off
// rather than created; copies of templates are the exception.
class SceneObject : public Trackable {
public:
    SceneObject(std::string name, Scene& scene);
    ~SceneObject();

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    int32_t layer() const { return layer_; }
    // Layers are 0-31; values outside are clamped.
    void layer(int32_t value);

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const;
    // Switches the object on or off; components hear awake/onEnable/onDisable as that
    // changes their state (only while the scene is live).
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    SceneObject* parent() const;
    // Child by index in authored order; null when out of range.
    SceneObject* child(std::size_t index) const;
    std::size_t childCount() const { return transform_.childCount(); }
    // Reparents (null: to the top of its scene). Activation follows the new parent.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    // Finds a descendant by a path of names separated by '/', e.g. "Panel/Button".
    SceneObject* find(std::string_view path) const;
    // "Root/Child/Leaf": the object's path from the top of its scene.
    std::string path() const;
    // "Top/Child/Leaf": the names from top (this object or one above it) down to this object.
    std::string pathFrom(const SceneObject& top) const;

    template <class T>
    T& addComponent();
    // Adds a component of a registered type by its description.
    Component& addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // First component of type T on this object or a descendant, depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    // First component of type T on this object or an ancestor.
    template <class T>
    T* getComponentInParent() const;
    // Every component in order; one removed during this frame stays listed, not alive(),
    // until the frame ends.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // True once the object is due for removal (at the end of the frame, or being removed now).
    bool pendingDestroy() const { return pendingDestroy_; }
    // True once onDisable/onDestroy have begun for this object's removal.
    bool beingRemoved() const { return tearingDown_; }

private:
    friend class Component;
    friend class Engine;
    friend class Graveyard;
    friend class Scene;

    // Adding a component to an object whose removal has begun is refused with an exception.
    Component& adopt(std::unique_ptr<Component> component, const TypeInfo* type, CallbackMask mask);
    void markPendingDestroy() { pendingDestroy_ = true; }
    // Runs the lifecycle for every object below and including this one after activity
    // changed, or after the scene became live.
    void refreshActivity();
    // Tells components the object is being destroyed, then expires every Ref to it.
    void teardown();
    // Tears the component down now; frees it now, or at the end of the frame when game
    // code is running.
    void removeComponent(Component& component);
    // Frees the components torn down earlier in the frame.
    void dropRemovedComponents();
    void moveToScene(Scene& scene) { scene_ = &scene; }
    static void updateIndex(Component& c, bool indexed);
    static void refreshComponent(Component& c, bool objectLive);
    static void tearDownComponent(Component& c);
    // The description registered for a C++ type with the running engine, if any.
    static const TypeInfo* registeredType(std::type_index type);
    // The object's place in its scene's list of owned objects; kNoSlot while it is being removed.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t sceneSlot() const { return sceneSlot_; }
    void sceneSlot(std::size_t slot) { sceneSlot_ = slot; }

    std::string name_;
    std::string tag_ = "Untagged";
    int32_t layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool tearingDown_ = false;
    Scene* scene_;
    std::size_t sceneSlot_ = kNoSlot;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T& SceneObject::addComponent() {
    return static_cast<T&>(adopt(std::make_unique<T>(), registeredType(std::type_index(typeid(T))), callbackMaskOf<T>()));
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && typed->alive()) return typed;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && typed->alive()) out.push_back(typed);
    return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = getComponent<T>()) return own;
    for (std::size_t i = 0; i < childCount(); ++i)
        if (T* found = child(i)->getComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (T* found = o->getComponent<T>()) return found;
    return nullptr;
}

} // namespace engine
