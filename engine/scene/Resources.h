#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class MaterialLibrary;
class Scene;
class SceneLoader;
class SceneObject;

// Templates loaded by resource path ("CARS/Van_01" is <content>/templates/CARS/Van_01.json)
// and copies of them (or of any scene object). Templates sit in a holder scene that never
// goes live, so they hear no callbacks themselves.
class Resources {
public:
    // How many templates may be loading at once, each named by the one before: far beyond
    // real content, whose templates name one or two others.
    static constexpr int kMaxNesting = 16;

    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // Templates and materials are read from the loader's content folder.
    void setLoader(const SceneLoader& loader);
    // The shared materials (<content>/materials/); only once a loader is set.
    MaterialLibrary& materials();
    // The template's root object, loading it on first use; null (and an error logged) when
    // it is missing or broken, or its path leads out of <content>/templates.
    SceneObject* load(std::string_view resourcePath);
    // The resource path of a template root, or empty when object is not a template.
    std::string pathOf(const SceneObject& object) const;

    // Copies original into scene (under parent when given). The copy is named after the
    // original plus " (Clone)"; when active in a live scene its awake and onEnable callbacks
    // have run before this returns. Null (and an error logged) when the copy fails.
    SceneObject* instantiate(const SceneObject& original, Scene& scene, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, Scene& scene, glm::vec3 position, glm::quat rotation,
                             SceneObject* parent = nullptr);

private:
    const SceneLoader* loader_ = nullptr;
    std::unique_ptr<Scene> holder_;
    std::unique_ptr<MaterialLibrary> materials_;
    std::map<std::string, SceneObject*, std::less<>> templates_;
    int loading_ = 0;
};

} // namespace engine
