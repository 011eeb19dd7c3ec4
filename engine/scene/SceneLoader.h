#pragma once

#include "engine/core/FolderResolver.h"
#include "engine/scene/FieldBounds.h"
#include "engine/scene/FieldCodec.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Resources;
class Scene;
class SceneObject;
class TypeInfo;
class TypeRegistry;

// The outcome of building a scene or a template: the result, or one message naming the
// file, the object path and the field that is wrong.
struct SceneBuild {
    std::unique_ptr<Scene> scene;
    std::string error;
    explicit operator bool() const { return scene != nullptr; }
};

// Builds scenes and object trees from the JSON scene data described in docs/scenes.md,
// checking everything on the way: unknown type or field, wrong value type, dangling
// reference, failed component checks (such as tables of the wrong length).
class SceneLoader {
public:
    // The deepest an object may sit in a file (a root is at depth 1): far beyond any real
    // scene, and the loader's own calls nest once per level.
    static constexpr int kMaxDepth = 128;

    SceneLoader(const TypeRegistry& types, Resources& resources, std::filesystem::path contentDir);

    // Builds the scene named name from <content>/scenes/<name>.json (not yet live); a name
    // that leads out of that folder is refused.
    SceneBuild loadScene(std::string_view name) const;
    // Builds a scene from JSON; source names the file in messages.
    SceneBuild buildScene(const Json& data, std::string_view sceneName, std::string_view source) const;
    // Builds one object tree from JSON (an object entry as in a scene file) into scene,
    // under parent. Returns the root, or null with error set.
    SceneObject* buildObject(const Json& data, Scene& scene, SceneObject* parent, std::string_view source,
                             std::string& error) const;
    // The object tree as scene data: fields through their descriptions, references inside
    // the tree as "@" paths relative to its root. buildObject of the result makes a copy.
    Json describeObject(const SceneObject& root) const;
    // Every fault in a scene or template file, not only the first (for the checker).
    std::vector<std::string> checkFile(const std::filesystem::path& file) const;

    const std::filesystem::path& contentDir() const { return contentDir_; }

private:
    // Resources loads its templates through loadTemplate.
    friend class Resources;
    // The state of one build: faults so far and the components waiting for their fields.
    struct Build;
    struct PendingComponent;

    // Builds the template at resourcePath into scene; null with error set when it fails.
    SceneObject* loadTemplate(std::string_view resourcePath, Scene& scene, std::string& error) const;

    void buildSceneWith(Build& build, const Json& data, Scene& scene) const;
    SceneObject* buildTemplateWith(Build& build, const Json& data, Scene& scene) const;
    // One tree whose root is held inactive until every field is set and checked.
    SceneObject* buildTreeWith(Build& build, const Json& entry, Scene& scene, SceneObject* parent) const;
    // Creates the object of one entry with its components and children; fields wait for finish().
    SceneObject* createObject(Build& build, const Json& entry, Scene& scene, SceneObject* parent,
                              const std::string& parentPath, const std::string& unnamedLabel,
                              bool holdInactive) const;
    // A copy of the template an entry names ("template": "CARS/Van_01"), named, placed and
    // overridden as the entry says; null when the template is missing or the entry is malformed.
    SceneObject* createFromTemplate(Build& build, const Json& entry, Scene& scene, SceneObject* parent,
                                    const std::string& path, bool holdInactive) const;
    // An entry's components and children over an object of a copy: a component of a type the
    // object has sets the named fields of its first one, any other is added; a child named as
    // an existing part merges into it by the same rules, any other is added.
    void applyOverrides(Build& build, const Json& entry, Scene& scene, SceneObject& object,
                        const std::string& path) const;
    void overrideComponents(Build& build, const Json& list, SceneObject& object, const std::string& path) const;
    Component* firstOfType(const SceneObject& object, const TypeInfo& type) const;
    // The part of parent the entry names, merged with the entry; null when the entry names no
    // part (or places a template), so it is added as a new child instead.
    SceneObject* mergeIntoPart(Build& build, const Json& entry, Scene& scene, SceneObject& parent,
                               const std::string& parentPath) const;
    // Tag, layer and transform onto object; the entry's active flag, if any, into active.
    static void readProperties(Build& build, const Json& entry, SceneObject& object, const std::string& path,
                               bool& active);
    // A tree's root keeps the flag for later (it wakes once the tree is finished); others take it now.
    static void holdOrSetActive(Build& build, SceneObject& object, bool active, bool holdInactive);
    static void readTransform(Build& build, const Json& data, SceneObject& object, const std::string& path);
    // A transform vector that must also lie within bounds; false (and a fault) when it does not.
    static bool readBounded(Build& build, const Json& data, std::string_view key, const std::string& path,
                            const FieldBounds& bounds, glm::vec3& out);
    void createComponents(Build& build, const Json& list, SceneObject& object, const std::string& path) const;
    // The registered type a component entry names; null (and a fault) when there is none.
    const TypeInfo* componentType(Build& build, const Json& entry, std::size_t index, const std::string& path) const;
    // The entry's enabled flag onto component; its fields wait for finish().
    static void readComponent(Build& build, const Json& entry, Component& component, const TypeInfo& type,
                              const std::string& path);
    // With mergeIntoParts, an entry naming an existing child merges into it (template overrides).
    void createChildren(Build& build, const Json& list, Scene& scene, SceneObject& parent, const std::string& path,
                        bool mergeIntoParts) const;
    // Sets every field, then runs each component's checks: references may point forward.
    static void finish(Build& build);
    static void setFields(Build& build, PendingComponent& pending);
    template <class V>
    static bool readValue(Build& build, const Json& entry, std::string_view key, const std::string& path,
                          std::string_view prefix, V& out);

    Json describe(const SceneObject& object, const ValueContext& context) const;
    Json describeComponent(const Component& component, const ValueContext& context) const;

    const TypeRegistry& types_;
    Resources& resources_;
    std::filesystem::path contentDir_;
    FolderResolver scenes_;
    FolderResolver templates_;
};

} // namespace engine
