#include "engine/scene/SceneObject.h"

#include "engine/loop/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <typeindex>

namespace engine {
namespace {

// Brings one component's loop state in line with whether it should be live, running
// awake/onEnable/onDisable as that changes. State is set before each callback so that a
// callback which changes activity again sees where things stand.
void refreshComponent(Component& c, bool objectLive) {
    auto& state = c.loopState();
    if (objectLive && !state.awoken) {
        state.awoken = true;
        FrameLoop::guarded(c, "awake", [&c] { c.awake(); });
        if (!c.alive()) return;
        objectLive = c.sceneObject().activeInHierarchy() && c.sceneObject().scene().live();
    }
    const bool shouldBeLive = objectLive && c.enabled() && state.awoken;
    if (shouldBeLive == state.live) return;
    auto& loop = Engine::current().loop();
    state.live = shouldBeLive;
    if (shouldBeLive) {
        loop.add(c);
        loop.queueStart(c);
        FrameLoop::guarded(c, "onEnable", [&c] { c.onEnable(); });
    } else {
        loop.remove(c);
        FrameLoop::guarded(c, "onDisable", [&c] { c.onDisable(); });
    }
}

} // namespace

SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene), transform_(this) {}

SceneObject::~SceneObject() = default;

void SceneObject::layer(int32_t value) { layer_ = std::clamp(value, 0, 31); }

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActivity();
}

SceneObject* SceneObject::parent() const {
    const Transform* p = transform_.parent();
    return p ? p->sceneObject() : nullptr;
}

SceneObject* SceneObject::child(std::size_t index) const {
    const Transform* c = transform_.child(index);
    return c ? c->sceneObject() : nullptr;
}

void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    if (newParent && (newParent == this || newParent->transform().isChildOf(transform_))) return;
    const bool wasRoot = parent() == nullptr;
    if (newParent && &newParent->scene() != scene_) {
        // An object lives in its parent's scene; move the whole tree across first.
        if (!wasRoot) setParent(nullptr, worldPositionStays);
        scene_->moveObjectTo(*this, newParent->scene());
    }
    transform_.setParent(newParent ? &newParent->transform() : nullptr, worldPositionStays);
    if (wasRoot && newParent) scene_->stoppedBeingRoot(*this);
    if (!wasRoot && !newParent) scene_->becameRoot(*this);
    refreshActivity();
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (std::size_t i = 0; i < current->childCount() && !next; ++i)
            if (current->child(i)->name() == part) next = current->child(i);
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::path() const {
    const SceneObject* p = parent();
    return p ? p->path() + "/" + name_ : name_;
}

std::string SceneObject::pathFrom(const SceneObject& top) const {
    const SceneObject* p = parent();
    return this == &top || !p ? name_ : p->pathFrom(top) + "/" + name_;
}

Component& SceneObject::addComponent(const TypeInfo& type) {
    return adopt(type.create(), type.type(), type.callbackMask());
}

Component& SceneObject::adopt(std::unique_ptr<Component> component, std::type_index type, CallbackMask mask) {
    const TypeInfo* info = Engine::running() ? Engine::current().types().find(type) : nullptr;
    component->bind(*this, info, mask);
    Component& added = *component;
    components_.push_back(std::move(component));
    refreshComponent(added, activeInHierarchy() && scene_->live() && !pendingDestroy_);
    return added;
}

void SceneObject::refreshActivity() {
    const bool live = activeInHierarchy() && scene_->live() && !pendingDestroy_;
    // Callbacks may add components or change the hierarchy: walk by index, re-checking.
    for (std::size_t i = 0; i < components_.size(); ++i) refreshComponent(*components_[i], live);
    std::vector<Ref<SceneObject>> children;
    for (std::size_t i = 0; i < childCount(); ++i) children.emplace_back(child(i));
    for (auto& c : children)
        if (SceneObject* o = c.get(); o && o->parent() == this) o->refreshActivity();
}

void SceneObject::teardown() {
    for (auto& c : components_) {
        auto& state = c->loopState();
        if (state.live) {
            state.live = false;
            Engine::current().loop().remove(*c);
            FrameLoop::guarded(*c, "onDisable", [&c] { c->onDisable(); });
        }
    }
    for (auto& c : components_)
        if (c->loopState().awoken) FrameLoop::guarded(*c, "onDestroy", [&c] { c->onDestroy(); });
    for (auto& c : components_) c->expireNow();
    expire();
}

void SceneObject::removeComponent(Component& component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == &component; });
    if (it == components_.end()) return;
    auto& state = component.loopState();
    if (state.live) {
        state.live = false;
        Engine::current().loop().remove(component);
        FrameLoop::guarded(component, "onDisable", [&component] { component.onDisable(); });
    }
    if (state.awoken) FrameLoop::guarded(component, "onDestroy", [&component] { component.onDestroy(); });
    // The callbacks may have changed the list: find it again before erasing.
    it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != components_.end()) components_.erase(it);
}

} // namespace engine
