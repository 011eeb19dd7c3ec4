#include "engine/scene/Scene.h"

#include "engine/core/Ref.h"
#include "engine/loop/CallbackGuard.h"
#include "engine/scene/Graveyard.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {
namespace {

void collect(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i), out);
}

// The tree below object, parents first, leaving out parts whose removal has begun already
// (a removal asked for from inside another one's callbacks).
void collectForRemoval(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        SceneObject& child = *object.child(i);
        if (child.alive() && !child.beingRemoved()) collectForRemoval(child, out);
    }
}

} // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Children first, so no transform outlives its parent's list.
    while (!objects_.empty()) objects_.pop_back();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(std::move(name), *this));
    SceneObject& object = *objects_.back();
    if (parent) {
        object.transform().setParent(&parent->transform(), false);
    } else {
        roots_.push_back(&object);
    }
    object.refreshActivity();
    return object;
}

SceneObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view top = path.substr(0, slash);
    for (SceneObject* root : roots_) {
        if (root->name() != top) continue;
        if (slash == std::string_view::npos) return root;
        if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::allObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (SceneObject* root : roots_) collect(*root, out);
    return out;
}

void Scene::goLive() {
    live_ = true;
    // Take the list first: callbacks may create or reparent objects.
    std::vector<Ref<SceneObject>> tops(roots_.begin(), roots_.end());
    for (auto& top : tops)
        if (SceneObject* o = top.get(); o && &o->scene() == this) o->refreshActivity();
}

void Scene::destroyAll() {
    std::vector<Ref<SceneObject>> tops(roots_.begin(), roots_.end());
    for (auto& top : tops)
        if (SceneObject* o = top.get(); o && &o->scene() == this) destroyObject(*o);
    live_ = false;
}

void Scene::destroyObject(SceneObject& object) {
    if (!object.alive() || object.beingRemoved()) return;
    std::vector<SceneObject*> tree;
    collectForRemoval(object, tree);
    for (SceneObject* o : tree) o->markPendingDestroy();
    for (SceneObject* o : tree)
        if (o->alive()) o->teardown();
    // Out of the hierarchy only now, so the teardown callbacks still saw where it stood.
    if (object.parent()) object.transform().setParent(nullptr, true);
    else std::erase(roots_, &object);
    release(tree);
}

void Scene::release(const std::vector<SceneObject*>& tree) {
    const bool keepForLater = CallbackGuard::insideCallback();
    std::vector<std::unique_ptr<SceneObject>> owned;
    owned.reserve(tree.size());
    for (SceneObject* o : tree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        owned.push_back(std::move(*it));
        objects_.erase(it);
    }
    if (keepForLater) {
        for (auto& o : owned) Graveyard::keep(std::move(o));
        return;
    }
    // Free leaves first so every transform leaves its parent's list before the parent goes.
    while (!owned.empty()) owned.pop_back();
}

void Scene::moveObjectTo(SceneObject& object, Scene& target) {
    std::vector<SceneObject*> tree;
    collect(object, tree);
    for (SceneObject* o : tree) {
        auto owned = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == o; });
        if (owned == objects_.end()) continue;
        target.objects_.push_back(std::move(*owned));
        objects_.erase(owned);
        o->moveToScene(target);
    }
    if (std::erase(roots_, &object) > 0) target.roots_.push_back(&object);
}

void Scene::becameRoot(SceneObject& object) {
    if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end()) roots_.push_back(&object);
}

void Scene::stoppedBeingRoot(SceneObject& object) { std::erase(roots_, &object); }

} // namespace engine
