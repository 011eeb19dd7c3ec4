#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Callbacks.h"

#include <array>
#include <functional>
#include <string>

namespace engine {

class SceneObject;
class Transform;
class Routine;
class TypeInfo;
struct Collision;
// What a component class's static describe() fills in (engine/scene/TypeBuilder.h).
template <class T>
class TypeBuilder;

// Base of every component. Override only the callbacks you need: the loop calls a
// callback only for classes that override it.
//
// Lifecycle: awake() when the object is first active (at load if active, otherwise when
// first activated); onEnable()/onDisable() whenever the component starts or stops being
// active and enabled; start() once, before the first update or fixedUpdate; onDestroy()
// when the object or the component is removed (only if awake() ran).
class Component : public Trackable {
public:
    virtual ~Component();

    virtual void awake() {}
    virtual void start() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    // A trigger entry naming the other collider's object.
    virtual void onTriggerEnter(SceneObject& other) { (void)other; }
    virtual void onCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void onDestroy() {}
    // True when the app goes to the background, false when it comes back.
    virtual void onApplicationPause(bool paused) { (void)paused; }

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    const TypeInfo* typeInfo() const { return type_; }
    // The registered type name, or "Component" for a type that was never registered.
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void enabled(bool value);
    // Enabled, and its object active in the hierarchy of a live scene.
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; it then belongs to this component and
    // ends with it.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    // Calls operation once, delay seconds of game time from now (never earlier than the next frame).
    template <class T>
    void invoke(void (T::*operation)(), float delay) {
        T* self = static_cast<T*>(this);
        scheduleCall([self, operation] { (self->*operation)(); }, delay);
    }
    void cancelInvokes();

    template <class T>
    T* getComponent() const;

protected:
    Component() = default;

private:
    friend class FrameLoop;
    friend class SceneObject;

    // State the loop and the scene object keep on the component.
    struct LoopState {
        CallbackMask mask = 0;
        bool awoken = false;
        bool started = false;
        bool live = false;    // in the loop's lists (active and enabled in a live scene)
        bool indexed = false; // in the engine's index of live components
        // Place in the loop's first-frame queue, or -1 when not queued.
        int32_t startSlot = -1;
        std::array<int32_t, kCallbackKinds> slots{-1, -1, -1, -1, -1, -1};
    };
    LoopState& loopState() { return loop_; }
    void bind(SceneObject& object, const TypeInfo* type, CallbackMask mask);
    // Expires every Ref to the component while it is being removed.
    void expireNow() { expire(); }
    void scheduleCall(std::function<void()> call, float delay);

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    LoopState loop_;
};

} // namespace engine

#include "engine/scene/SceneObject.h"

template <class T>
T* engine::Component::getComponent() const {
    return object_->getComponent<T>();
}
