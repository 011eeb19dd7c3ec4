#include "engine/scene/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/scene/ObjectCopier.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"

#include <stdexcept>

namespace engine {
namespace {

// A copy with every field set and checked, held inactive so that nothing has woken yet.
struct InactiveCopy {
    SceneObject* object = nullptr;
    bool authoredActive = true;
};

InactiveCopy buildInactiveCopy(const SceneObject& original, Scene& scene, SceneObject* parent) {
    std::string error;
    Scene& target = parent ? parent->scene() : scene;
    SceneObject* copy = ObjectCopier().copyHeldInactive(original, target, parent, error);
    if (!copy) {
        Log::error("'{}' could not be copied: {}", original.path(), error);
        return {};
    }
    copy->name(original.name() + " (Clone)");
    return {copy, original.activeSelf()};
}

// Restores the authored flag: awake and onEnable run now, and may remove the copy again.
SceneObject* activate(const InactiveCopy& copy) {
    const Ref<SceneObject> kept(copy.object);
    copy.object->setActive(copy.authoredActive);
    return kept.get();
}

} // namespace

Resources::Resources() : holder_(std::make_unique<Scene>("Resources")) {}

Resources::~Resources() = default;

void Resources::setLoader(const SceneLoader& loader) {
    loader_ = &loader;
    materials_ = std::make_unique<MaterialLibrary>(loader.contentDir());
}

MaterialLibrary& Resources::materials() {
    if (!materials_) throw std::logic_error("materials are asked for before a scene loader is set");
    return *materials_;
}

SceneObject* Resources::load(std::string_view resourcePath) {
    if (const auto cached = templates_.find(resourcePath); cached != templates_.end()) {
        if (!cached->second) Log::error("template '{}' names itself while it is being loaded", resourcePath);
        return cached->second;
    }
    if (!loader_) {
        Log::error("template '{}' cannot be loaded: no scene loader is set", resourcePath);
        return nullptr;
    }
    // A template naming another loads it inside its own load: each is a level of calls.
    if (loading_ >= kMaxNesting) {
        Log::error("template '{}' could not be loaded: templates name each other more than {} deep", resourcePath,
                   kMaxNesting);
        return nullptr;
    }
    const std::string path(resourcePath);
    // An empty entry marks the load in progress, so templates that name each other fail instead of looping.
    templates_.emplace(path, nullptr);
    Scene scratch("template " + path);
    std::string error;
    ++loading_;
    SceneObject* root = loader_->loadTemplate(path, scratch, error);
    --loading_;
    if (!root) {
        templates_.erase(path);
        Log::error("template '{}' could not be loaded: {}", path, error);
        return nullptr;
    }
    scratch.moveObjectTo(*root, *holder_);
    templates_[path] = root;
    return root;
}

std::string Resources::pathOf(const SceneObject& object) const {
    for (const auto& [path, root] : templates_)
        if (root == &object) return path;
    return {};
}

SceneObject* Resources::instantiate(const SceneObject& original, Scene& scene, SceneObject* parent) {
    const InactiveCopy copy = buildInactiveCopy(original, scene, parent);
    return copy.object ? activate(copy) : nullptr;
}

SceneObject* Resources::instantiate(const SceneObject& original, Scene& scene, glm::vec3 position, glm::quat rotation,
                                    SceneObject* parent) {
    const InactiveCopy copy = buildInactiveCopy(original, scene, parent);
    if (!copy.object) return nullptr;
    // Set before activation, so awake already sees where the copy stands.
    copy.object->transform().position(position);
    copy.object->transform().rotation(rotation);
    return activate(copy);
}

} // namespace engine
