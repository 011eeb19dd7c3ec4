/*
 * Runs the lifecycle of scene objects and their components: waking, enabling, disabling and
 * tearing down as activity, parents or ownership change. Changes of activity go through
 * refreshActivity(), which walks the tree and lets refreshComponent() compare each component's
 * recorded loop state with what it should be, calling back only on a difference. Removal goes
 * through tearDownComponent() instead. Callbacks may re-enter nearly all of this, so flags are set
 * before they run, and lists are walked by index or from a copy. The hierarchy itself is held by
 * the transforms, and parent() and child() translate their links back to objects.
 */
#include "engine/scene/SceneObject.h"

#include "engine/loop/CallbackGuard.h"
#include "engine/loop/Engine.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/Graveyard.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>
#include <typeindex>

namespace engine {
namespace {

// An object already marked for destruction counts as not live, so its components are neither woken
// nor enabled in the time before it is torn down.
bool objectIsLive(const SceneObject& o) { return o.activeInHierarchy() && o.scene().live() && !o.pendingDestroy(); }

} // namespace

void SceneObject::updateIndex(Component& c, bool indexed) {
    auto& state = c.loopState();
    // The flag keeps add and remove paired, so callers may ask for the same state repeatedly.
    if (state.indexed == indexed) return;
    state.indexed = indexed;
    auto& index = Engine::current().components();
    if (indexed) index.add(c);
    else index.remove(c);
}


// Brings one component's loop state in line with whether it should be live, running
// awake/onEnable/onDisable as that changes. State is set before each callback so that a
// callback which changes activity again sees where things stand. A callback may remove the
// component or its object: both stay in memory until the frame ends, so checking alive()
// afterwards is safe.
void SceneObject::refreshComponent(Component& c, bool objectLive) {
    if (!c.alive()) return;
    auto& state = c.loopState();
    // Waking happens once and does not look at enabled(): a disabled component on a live object
    // still gets awake, but no onEnable.
    if (objectLive && !state.awoken) {
        state.awoken = true;
        CallbackGuard::run(c, "awake", [&c] { c.awake(); });
        if (!c.alive()) return;
        // awake may have switched the object off or moved it, so the caller's answer is out of
        // date. If awake calls setActive(false), this becomes false and onEnable is not run.
        objectLive = objectIsLive(c.sceneObject());
    }
    // The index follows the object's activity and not the component's enabled flag, so a disabled
    // component on a live object stays indexed.
    updateIndex(c, objectLive && state.awoken);
    const bool shouldBeLive = objectLive && c.enabled() && state.awoken;
    if (shouldBeLive == state.live) return;
    auto& loop = Engine::current().loop();
    state.live = shouldBeLive;
    if (shouldBeLive) {
        // Joins the loop before onEnable runs, so a callback that disables the component again
        // finds it there to remove.
        loop.add(c);
        loop.queueStart(c);
        CallbackGuard::run(c, "onEnable", [&c] { c.onEnable(); });
    } else {
        loop.remove(c);
        CallbackGuard::run(c, "onDisable", [&c] { c.onDisable(); });
    }
}

// onDisable (if live), then onDestroy (if it woke); the component leaves every list first.
void SceneObject::tearDownComponent(Component& c) {
    auto& state = c.loopState();
    updateIndex(c, false);
    if (state.live) {
        state.live = false;
        Engine::current().loop().remove(c);
        CallbackGuard::run(c, "onDisable", [&c] { c.onDisable(); });
    }
    // A component whose object was never live has not had awake, and so hears no onDestroy either.
    if (state.awoken) CallbackGuard::run(c, "onDestroy", [&c] { c.onDestroy(); });
}


SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene), transform_(this) {}

SceneObject::~SceneObject() = default;

// For example, 40 becomes 31 and -1 becomes 0.
void SceneObject::layer(int32_t value) { layer_ = std::clamp(value, 0, 31); }

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Needed even under an inactive parent, where it changes nothing: objectIsLive() stays false
    // until the ancestors are active as well.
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
    // isChildOf() follows the links upwards, so this refuses a parent from the object's own
    // subtree, which would close a loop that walks such as activeInHierarchy() never leave.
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
    // The new ancestors may differ in activity: moving a live object under an inactive parent runs
    // onDisable here.
    refreshActivity();
}

// Takes one name per round: "Panel/Button" looks for a child "Panel", then for "Button" below it.
// The first child with a matching name is taken and there is no going back, so a second "Panel" is
// not searched. An empty path gives this object, and a missing name gives null.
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

// From Child, the leaf of "Root/Child/Leaf" gives "Child/Leaf". If top is not on the way up, the
// walk ends at the root and the full path results.
std::string SceneObject::pathFrom(const SceneObject& top) const {
    const SceneObject* p = parent();
    return this == &top || !p ? name_ : p->pathFrom(top) + "/" + name_;
}

Component& SceneObject::addComponent(const TypeInfo& type) { return adopt(type.create(), &type, type.callbackMask()); }

const TypeInfo* SceneObject::registeredType(std::type_index type) {
    return Engine::running() ? Engine::current().types().find(type) : nullptr;
}

Component& SceneObject::adopt(std::unique_ptr<Component> component, const TypeInfo* type, CallbackMask mask) {
    // An object merely marked for destruction still accepts components, though they do not wake
    // there; refusal starts with teardown().
    if (tearingDown_ || !alive())
        throw std::logic_error(fmt::format("cannot add a component to '{}' while it is being removed", path()));
    // Binding comes first because refreshComponent() reads the component's object, and the
    // component is listed before it wakes so that awake can already find it through
    // getComponent().
    component->bind(*this, type, mask);
    Component& added = *component;
    components_.push_back(std::move(component));
    refreshComponent(added, objectIsLive(*this));
    return added;
}

void SceneObject::refreshActivity() {
    if (!alive()) return;
    const bool live = objectIsLive(*this);
    // Callbacks may add components or change the hierarchy: walk by index, re-checking.
    for (std::size_t i = 0; i < components_.size() && alive(); ++i) refreshComponent(*components_[i], live);
    // Callbacks in one child may move or destroy its siblings, so the children are copied as Refs
    // first. Those gone by their turn, or now under another parent, are skipped.
    std::vector<Ref<SceneObject>> children;
    for (std::size_t i = 0; i < childCount(); ++i) children.emplace_back(child(i));
    for (auto& c : children)
        if (SceneObject* o = c.get(); o && o->parent() == this) o->refreshActivity();
}

void SceneObject::teardown() {
    // Set before any callback: this flag makes adopt() refuse new components, and the next keeps
    // objectIsLive() false so that nothing is enabled again midway.
    tearingDown_ = true;
    pendingDestroy_ = true;
    // By index: a callback may not add components now, but may remove some.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->alive()) tearDownComponent(*components_[i]);
    // Expired only after the whole loop, so that a component's onDestroy can still reach its
    // siblings.
    for (auto& c : components_) c->expireNow();
    expire();
}

void SceneObject::removeComponent(Component& component) {
    const auto owned = [&](const auto& c) { return c.get() == &component; };
    // Ignores a component that is already removed or belongs to another object.
    if (!component.alive() || std::find_if(components_.begin(), components_.end(), owned) == components_.end()) return;
    tearDownComponent(component);
    component.expireNow();
    // The component's own method may be on the call stack, and callers up the stack may be walking
    // components_ by index. It therefore stays in the list, no longer alive, until
    // dropRemovedComponents() frees it.
    if (CallbackGuard::insideCallback()) {
        Graveyard::compactLater(*this);
        return;
    }
    // The callbacks may have changed the list: find it again before erasing.
    if (auto it = std::find_if(components_.begin(), components_.end(), owned); it != components_.end())
        components_.erase(it);
}

void SceneObject::dropRemovedComponents() {
    std::erase_if(components_, [](const auto& c) { return !c->alive(); });
}

} // namespace engine
