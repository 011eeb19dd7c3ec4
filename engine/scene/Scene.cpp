#include "engine/scene/Scene.h"

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {
namespace {

void collect(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i), out);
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
    if (!object.alive()) return;
    std::vector<SceneObject*> tree;
    collect(object, tree);
    for (SceneObject* o : tree) o->markPendingDestroy();
    for (SceneObject* o : tree)
        if (o->alive()) o->teardown();
    if (!object.parent()) std::erase(roots_, &object);
    // Free leaves first so every transform leaves its parent's list before the parent goes.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        auto owned = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == *it; });
        if (owned != objects_.end()) objects_.erase(owned);
    }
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
