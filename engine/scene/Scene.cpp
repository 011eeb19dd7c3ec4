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
    // Parents before children: a freed parent lets go of all its children at once, where a
    // child freed first has to search its parent's list for itself.
    for (SceneObject* object : allObjects())
        if (owns(*object)) objects_[object->sceneSlot()].reset();
    objects_.clear();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    // An object lives in its parent's scene.
    if (parent && &parent->scene() != this) return parent->scene().createObject(std::move(name), parent);
    own(std::make_unique<SceneObject>(std::move(name), *this));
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
    if (!object.alive() || object.beingRemoved() || !owns(object)) return;
    std::vector<SceneObject*> tree;
    collectForRemoval(object, tree);
    // Out of the owned list before any callback runs, so a callback that removes part of the
    // tree again finds it already on its way out (and cannot free what this call still walks).
    std::vector<std::unique_ptr<SceneObject>> leaving;
    leaving.reserve(tree.size());
    for (SceneObject* o : tree) {
        o->markPendingDestroy();
        if (owns(*o)) leaving.push_back(release(*o));
    }
    for (auto& o : leaving)
        if (o->alive()) o->teardown();
    // Out of the hierarchy only now, so the teardown callbacks still saw where it stood.
    if (object.parent()) object.transform().setParent(nullptr, true);
    else std::erase(roots_, &object);
    free(std::move(leaving));
}

void Scene::free(std::vector<std::unique_ptr<SceneObject>> tree) {
    if (CallbackGuard::insideCallback()) {
        for (auto& o : tree) Graveyard::keep(std::move(o));
        return;
    }
    // Parents first (the tree was collected top down), for the same reason as in ~Scene.
    for (auto& o : tree) o.reset();
}

void Scene::moveObjectTo(SceneObject& object, Scene& target) {
    if (&target == this || !owns(object)) return;
    std::vector<SceneObject*> tree;
    collect(object, tree);
    for (SceneObject* o : tree) {
        if (!owns(*o)) continue;
        target.own(release(*o));
        o->moveToScene(target);
    }
    if (std::erase(roots_, &object) > 0) target.roots_.push_back(&object);
}

bool Scene::owns(const SceneObject& object) const {
    return object.sceneSlot() < objects_.size() && objects_[object.sceneSlot()].get() == &object;
}

void Scene::own(std::unique_ptr<SceneObject> object) {
    object->sceneSlot(objects_.size());
    objects_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::release(SceneObject& object) {
    const std::size_t slot = object.sceneSlot();
    std::unique_ptr<SceneObject> owned = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->sceneSlot(slot);
    }
    objects_.pop_back();
    owned->sceneSlot(SceneObject::kNoSlot);
    return owned;
}

void Scene::becameRoot(SceneObject& object) {
    if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end()) roots_.push_back(&object);
}

void Scene::stoppedBeingRoot(SceneObject& object) { std::erase(roots_, &object); }

} // namespace engine
