/*
 * Turns JSON scene and template data into objects with components, and writes an object tree back
 * as the same kind of JSON. Building has two phases: entries are walked depth first to create
 * objects and components while each component's fields are queued, then finish() sets the queued
 * fields and runs the type checks, so a field can refer to an object that comes later in the file.
 * One Build carries the faults, the queue and the nesting depth through the calls. Faults are
 * collected rather than thrown, and the loops stop early when only the first is wanted. The queue
 * points into the parsed JSON, so that JSON must outlive finish().
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectCopier.h"
#include "engine/scene/ObjectTreeContext.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <typeindex>

namespace engine {
namespace {

// A key that the code reads from an object entry must also be listed here, or readProperties
// reports it as unknown.
constexpr std::array<std::string_view, 8> kObjectKeys{"name",      "tag",        "layer",    "active",
                                                      "transform", "components", "children", "template"};
constexpr std::array<std::string_view, 3> kTransformKeys{"position", "rotation", "scale"};
constexpr std::array<std::string_view, 3> kComponentKeys{"type", "enabled", "fields"};
// Inclusive: layer 31 is accepted and 32 is a fault.
constexpr int32_t kLastLayer = 31;

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// An empty parent adds no slash, so a top-level object is "Canvas" and its child "Canvas/Loading".
std::string joinPath(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : parent + "/" + std::string(name);
}

// The message of a parse error without the library's "[json.exception...] " prefix.
std::string parseMessage(const Json::parse_error& e) {
    // This view points into the exception's own text, so the result is copied into a string before
    // the exception goes away.
    const std::string_view what = e.what();
    // Cuts after the first "] ": "[json.exception.parse_error.101] parse error" becomes "parse
    // error". Text without that mark is kept whole.
    const auto end = what.find("] ");
    return std::string(end == std::string_view::npos ? what : what.substr(end + 2));
}

// Reads and parses file into out; returns what is wrong, or empty.
std::string readJsonFile(const std::filesystem::path& file, Json& out) {
    // Binary mode keeps line ends as they are on disk, so the byte offset in a parse message
    // matches the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::filesystem::exists(file) ? "cannot be read" : "no such file";
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        // Assigned only after a complete parse, so out keeps its earlier value when the text is
        // malformed.
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        return fmt::format("malformed JSON at byte {}: {}", e.byte, parseMessage(e));
    }
    return {};
}

// The singular "object" key marks a template, while a scene has "objects". A file with both counts
// as a template in checkFile, and "objects" is then reported as an unknown key.
bool isTemplateData(const Json& data) { return data.is_object() && data.contains("object"); }

// Completes the unknown-field message, which reads like "Door has fields speed, angle" or "Door
// has no fields".
std::string fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const auto& f : type.fields()) names.push_back(f.name);
    return names.empty() ? "no fields" : fmt::format("fields {}", fmt::join(names, ", "));
}

} // namespace

// A component created in the first phase, waiting for finish(). The pointers are borrowed: the
// object owns the component, the registry's description is shared, and fields points into the JSON
// being built.
struct SceneLoader::PendingComponent {
    Component* component;
    const TypeInfo* type;
    const Json* fields; // null when the entry sets none
    std::string objectPath;
    // Set when a field fails to read, which makes finish() skip the type's own check for this
    // component.
    bool faulty = false;
};

// The working state of one build, passed by reference through the whole recursion. It serves a
// single finish(), which does not empty the queue.
struct SceneLoader::Build {
    Build(std::string sourceName, bool stopAtFirstFault, ObjectTreeContext treeContext)
        : source(std::move(sourceName)), firstFaultOnly(stopAtFirstFault), context(std::move(treeContext)) {}

    // Records "<file>: <where>: <what>" (or "<file>: <what>" when where is empty).
    void fault(const std::string& where, std::string_view what) {
        faults.push_back(where.empty() ? fmt::format("{}: {}", source, what)
                                       : fmt::format("{}: {}: {}", source, where, what));
    }
    // Stays false when all faults are wanted, so code after a fault still runs then and has to
    // cope with null results.
    bool stopped() const { return firstFaultOnly && !faults.empty(); }

    std::string source;
    bool firstFaultOnly;
    ObjectTreeContext context;
    std::vector<std::string> faults;
    // In creation order. A component can be queued more than once when several override entries
    // name its type; later entries are then applied over earlier ones.
    std::vector<PendingComponent> pending;
    bool rootActive = true; // the authored flag of a tree's root while it is held inactive
    int depth = 1;          // how deep the objects being created now sit (a root is 1)
};

// The folder resolvers read the member contentDir_, not the moved-from parameter. This relies on
// contentDir_ being declared before them, since members are initialised in declaration order.
SceneLoader::SceneLoader(const TypeRegistry& types, Resources& resources, std::filesystem::path contentDir)
    : types_(types), resources_(resources), contentDir_(std::move(contentDir)), scenes_(contentDir_ / "scenes"),
      templates_(contentDir_ / "templates") {}

SceneBuild SceneLoader::loadScene(std::string_view name) const {
    std::string problem;
    const std::filesystem::path file = scenes_.resolve(name, ".json", problem);
    // An empty path means the name was refused, and problem already says why.
    if (file.empty()) return {nullptr, problem};
    Json data;
    if (problem = readJsonFile(file, data); !problem.empty())
        return {nullptr, fmt::format("{}: {}", file.string(), problem)};
    return buildScene(data, name, file.string());
}

// On a fault the half-built scene is freed with its unique_ptr, so the caller gets either a
// complete scene that is not yet live or a message.
SceneBuild SceneLoader::buildScene(const Json& data, std::string_view sceneName, std::string_view source) const {
    auto scene = std::make_unique<Scene>(std::string(sceneName));
    Build build(std::string(source), true, ObjectTreeContext(resources_, *scene));
    buildSceneWith(build, data, *scene);
    // Several faults can be recorded before the next stopped() test, for example two unknown keys
    // in one entry. The first one found is reported.
    if (!build.faults.empty()) return {nullptr, build.faults.front()};
    return {std::move(scene), {}};
}

SceneObject* SceneLoader::buildObject(const Json& data, Scene& scene, SceneObject* parent, std::string_view source,
                                      std::string& error) const {
    // Objects are created in their parent's scene, so a mismatch would put the tree outside scene,
    // where the destroyObject call below would leave it alone.
    if (parent && &parent->scene() != &scene) {
        error = fmt::format("{}: the parent '{}' is not in scene '{}'", source, parent->path(), scene.name());
        return nullptr;
    }
    Build build(std::string(source), true, ObjectTreeContext(resources_, scene));
    SceneObject* root = buildTreeWith(build, data, scene, parent);
    // Root can be null here without a fault, when a callback removed the tree as it woke. Error is
    // then left as it was.
    if (build.faults.empty()) return root;
    // Nothing of a failed build stays behind; its components never woke, so none hears a callback.
    if (root) scene.destroyObject(*root);
    error = build.faults.front();
    return nullptr;
}

Json SceneLoader::describeObject(const SceneObject& root) const {
    // The context is made from root, so references inside the tree are written relative to it.
    return describe(root, ObjectTreeContext(resources_, root));
}

// Builds the file for real in a scratch scene that never goes live, so no component hears a
// callback and everything is freed on return. Passing false for the first-fault flag lets the
// build carry on and gather every fault it reaches.
std::vector<std::string> SceneLoader::checkFile(const std::filesystem::path& file) const {
    Scene scratch("check " + file.filename().string());
    Build build(file.string(), false, ObjectTreeContext(resources_, scratch));
    Json data;
    if (std::string problem = readJsonFile(file, data); !problem.empty()) {
        build.fault({}, problem);
    } else if (isTemplateData(data)) {
        buildTemplateWith(build, data, scratch);
    } else {
        buildSceneWith(build, data, scratch);
    }
    return build.faults;
}

// Unlike buildObject, this does not destroy the tree on a fault: objects already created stay in
// scene, and the caller gets null with error set.
SceneObject* SceneLoader::loadTemplate(std::string_view resourcePath, Scene& scene, std::string& error) const {
    const std::filesystem::path file = templates_.resolve(resourcePath, ".json", error);
    if (file.empty()) return nullptr;
    Build build(file.string(), true, ObjectTreeContext(resources_, scene));
    Json data;
    SceneObject* root = nullptr;
    if (std::string problem = readJsonFile(file, data); !problem.empty()) {
        build.fault({}, problem);
    } else {
        root = buildTemplateWith(build, data, scene);
    }
    if (build.faults.empty()) return root;
    error = build.faults.front();
    return nullptr;
}

void SceneLoader::buildSceneWith(Build& build, const Json& data, Scene& scene) const {
    // The lookup happens only on a JSON object; any other value takes end() and is refused by the
    // next test.
    const auto objects = data.is_object() ? data.find("objects") : data.end();
    if (!data.is_object() || objects == data.end())
        return build.fault({}, "expected an object with an \"objects\" array");
    for (const auto& [key, value] : data.items())
        if (key != "objects") build.fault({}, fmt::format("unknown key '{}' (a scene file holds \"objects\")", key));
    if (!objects->is_array()) return build.fault({}, "\"objects\": expected an array");
    // Scene objects take their active flag at once instead of being held, which is silent because
    // the scene is not live yet. The label, such as "objects[2]", names an entry in messages until
    // its name has been read.
    for (std::size_t i = 0; i < objects->size() && !build.stopped(); ++i)
        createObject(build, (*objects)[i], scene, nullptr, {}, fmt::format("objects[{}]", i), false);
    // Runs after the last object exists, so references in any direction through the file can be
    // resolved.
    if (!build.stopped()) finish(build);
}

SceneObject* SceneLoader::buildTemplateWith(Build& build, const Json& data, Scene& scene) const {
    // checkFile has already made this test, but loadTemplate passes in whatever the file held.
    if (!isTemplateData(data)) {
        build.fault({}, "expected an object with an \"object\" entry");
        return nullptr;
    }
    for (const auto& [key, value] : data.items())
        if (key != "object") build.fault({}, fmt::format("unknown key '{}' (a template file holds \"object\")", key));
    if (build.stopped()) return nullptr;
    return buildTreeWith(build, data.at("object"), scene, nullptr);
}

SceneObject* SceneLoader::buildTreeWith(Build& build, const Json& entry, Scene& scene, SceneObject* parent) const {
    SceneObject* root = createObject(build, entry, scene, parent, {}, "object", true);
    // Null comes with a fault already recorded, so callers can rely on the fault list.
    if (!root) return nullptr;
    // Must come before finish(), which reads fields whose "@" paths are relative to this root.
    build.context.setRoot(*root);
    if (!build.stopped()) finish(build);
    // A faulty tree is returned still inactive, so nothing in it wakes and the caller can remove
    // it.
    if (!build.faults.empty()) return root;
    // awake and onEnable run here, with every field already set; they may even remove the root.
    const Ref<SceneObject> built(root);
    root->setActive(build.rootActive);
    return built.get();
}

// Creates one entry's object, then its components, then its children by recursion. Null means that
// no object came of the entry; faults found after creation still return the object, so that the
// caller can clean it up.
SceneObject* SceneLoader::createObject(Build& build, const Json& entry, Scene& scene, SceneObject* parent,
                                       const std::string& parentPath, const std::string& unnamedLabel,
                                       bool holdInactive) const {
    const std::string unnamed = joinPath(parentPath, unnamedLabel);
    if (!entry.is_object()) {
        build.fault(unnamed, "expected an object entry");
        return nullptr;
    }
    const auto name = entry.find("name");
    // Tested before the template branch, so an entry that places a template needs a name of its
    // own too.
    if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        build.fault(unnamed, "missing \"name\"");
        return nullptr;
    }
    const std::string path = joinPath(parentPath, name->get_ref<const std::string&>());
    if (entry.contains("template")) return createFromTemplate(build, entry, scene, parent, path, holdInactive);
    SceneObject& object = scene.createObject(name->get<std::string>(), parent);
    // In a live scene no component may wake before the whole tree has its fields.
    if (holdInactive) object.setActive(false);
    bool active = true;
    readProperties(build, entry, object, path, active);
    holdOrSetActive(build, object, active, holdInactive);
    if (const auto list = entry.find("components"); list != entry.end() && !build.stopped())
        createComponents(build, *list, object, path);
    if (const auto list = entry.find("children"); list != entry.end() && !build.stopped())
        createChildren(build, *list, scene, object, path, false);
    return &object;
}

SceneObject* SceneLoader::createFromTemplate(Build& build, const Json& entry, Scene& scene, SceneObject* parent,
                                             const std::string& path, bool holdInactive) const {
    std::string resourcePath;
    // The caller has seen that the key exists, so false here means that it was unreadable and the
    // fault is recorded.
    if (!readValue(build, entry, "template", path, {}, resourcePath)) return nullptr;
    if (std::string outside = FolderResolver::outsideFault(resourcePath, FolderResolver::kContentFolder); !outside.empty()) {
        build.fault(path, "template: " + outside);
        return nullptr;
    }
    const SceneObject* original = resources_.load(resourcePath);
    if (!original) {
        build.fault(path, fmt::format("template: '{}' is missing or broken", resourcePath));
        return nullptr;
    }
    std::string error;
    // The copy's root comes held inactive, so it wakes with the rest of the tree, not before.
    SceneObject* copy = ObjectCopier().copyHeldInactive(*original, scene, parent, error);
    if (!copy) {
        build.fault(path, fmt::format("template: '{}' could not be copied: {}", resourcePath, error));
        return nullptr;
    }
    // The copy arrives with the name of the template's root; the entry's name replaces it so that
    // the object matches path.
    copy->name(entry.at("name").get<std::string>());
    // Starts from the template's own flag, because the copy is held inactive and would report
    // false. An entry without "active" thus keeps what the template says.
    bool active = original->activeSelf();
    readProperties(build, entry, *copy, path, active);
    holdOrSetActive(build, *copy, active, holdInactive);
    // The copy already has the template's values, so only the fields named by the entry are queued
    // on top of them.
    applyOverrides(build, entry, scene, *copy, path);
    return copy;
}

void SceneLoader::applyOverrides(Build& build, const Json& entry, Scene& scene, SceneObject& object,
                                 const std::string& path) const {
    if (const auto list = entry.find("components"); list != entry.end() && !build.stopped())
        overrideComponents(build, *list, object, path);
    if (const auto list = entry.find("children"); list != entry.end() && !build.stopped())
        createChildren(build, *list, scene, object, path, true);
}

void SceneLoader::overrideComponents(Build& build, const Json& list, SceneObject& object,
                                     const std::string& path) const {
    if (!list.is_array()) return build.fault(path, "components: expected an array");
    for (std::size_t i = 0; i < list.size() && !build.stopped(); ++i) {
        const TypeInfo* type = componentType(build, list[i], i, path);
        // The fault is already recorded; when all faults are wanted, the remaining entries are
        // still looked at.
        if (!type) continue;
        Component* existing = firstOfType(object, *type);
        // Several entries of one type all reach the same component: if the object has none, the
        // first entry adds it and the second then sets fields on that one.
        readComponent(build, list[i], existing ? *existing : object.addComponent(*type), *type, path);
    }
}

// Compares the registered description of each component's exact run-time type by address, so a
// component of a derived type does not match its base type.
Component* SceneLoader::firstOfType(const SceneObject& object, const TypeInfo& type) const {
    for (const auto& component : object.components())
        if (types_.find(std::type_index(typeid(*component))) == &type) return component.get();
    return nullptr;
}

SceneObject* SceneLoader::mergeIntoPart(Build& build, const Json& entry, Scene& scene, SceneObject& parent,
                                        const std::string& parentPath) const {
    // Returns null without a fault for entries it cannot merge. createChildren then hands the same
    // entry to createObject, which reports what is malformed.
    if (!entry.is_object() || entry.contains("template")) return nullptr;
    const auto name = entry.find("name");
    if (name == entry.end() || !name->is_string()) return nullptr;
    SceneObject* part = nullptr;
    // The first child with the name wins. Children added by earlier entries count too: two "Wheel"
    // entries over a copy without a wheel add one, then merge the second into it.
    for (std::size_t i = 0; i < parent.childCount() && !part; ++i)
        if (parent.child(i)->name() == name->get_ref<const std::string&>()) part = parent.child(i);
    if (!part) return nullptr;
    const std::string path = joinPath(parentPath, name->get_ref<const std::string&>());
    // Starting from the part's current flag leaves it unchanged when the entry has no "active".
    bool active = part->activeSelf();
    readProperties(build, entry, *part, path, active);
    part->setActive(active);
    applyOverrides(build, entry, scene, *part, path);
    return part;
}

void SceneLoader::holdOrSetActive(Build& build, SceneObject& object, bool active, bool holdInactive) {
    // Only the root of a single tree is held, so one rootActive per build is enough; buildTreeWith
    // applies it at the end.
    if (holdInactive)
        build.rootActive = active;
    else
        object.setActive(active);
}

// False means either that the key is absent, with no fault and out untouched, or that its value
// did not read, with a fault. The prefix only shapes the message: "transform." and "rotation" give
// "transform.rotation: ...".
template <class V>
bool SceneLoader::readValue(Build& build, const Json& entry, std::string_view key, const std::string& path,
                            std::string_view prefix, V& out) {
    const auto value = entry.find(key);
    if (value == entry.end()) return false;
    if (std::string error = FieldCodec<V>::read(*value, out, build.context); !error.empty()) {
        build.fault(path, fmt::format("{}{}: {}", prefix, key, error));
        return false;
    }
    return true;
}

void SceneLoader::readProperties(Build& build, const Json& entry, SceneObject& object, const std::string& path,
                                 bool& active) {
    // Without this a misspelt key would be ignored silently. Keys handled elsewhere, such as
    // "children", are in the list as well.
    for (const auto& [key, value] : entry.items())
        if (!isOneOf(kObjectKeys, key)) build.fault(path, fmt::format("unknown key '{}' in an object entry", key));
    std::string tag;
    if (readValue(build, entry, "tag", path, {}, tag)) object.tag(std::move(tag));
    int32_t layer = 0;
    if (readValue(build, entry, "layer", path, {}, layer)) {
        if (layer < 0 || layer > kLastLayer)
            build.fault(path, fmt::format("layer: {} is outside 0-{}", layer, kLastLayer));
        else
            object.layer(layer);
    }
    // The result is ignored on purpose: with no "active" key, the default chosen by the caller
    // stands.
    readValue(build, entry, "active", path, {}, active);
    if (const auto transform = entry.find("transform"); transform != entry.end())
        readTransform(build, *transform, object, path);
}

void SceneLoader::readTransform(Build& build, const Json& data, SceneObject& object, const std::string& path) {
    if (!data.is_object()) return build.fault(path, "transform: expected an object");
    for (const auto& [key, value] : data.items())
        if (!isOneOf(kTransformKeys, key)) build.fault(path, fmt::format("transform: unknown key '{}'", key));
    Transform& transform = object.transform();
    // Shared by the three reads below. Each setter runs only when its own read succeeded, so a
    // value left from another key is not applied, and a missing key keeps the object's current
    // value.
    glm::vec3 value{0.0f};
    if (readBounded(build, data, "position", path, FieldBounds::kPosition, value)) transform.localPosition(value);
    if (readValue(build, data, "rotation", path, "transform.", value))
        transform.localRotation(Transform::fromEuler(value));
    if (readBounded(build, data, "scale", path, FieldBounds::kScale, value)) transform.localScale(value);
}

// When the value reads but lies out of bounds, out already holds it, so callers must test the
// result before using out.
bool SceneLoader::readBounded(Build& build, const Json& data, std::string_view key, const std::string& path,
                              const FieldBounds& bounds, glm::vec3& out) {
    if (!readValue(build, data, key, path, "transform.", out)) return false;
    const std::string fault = bounds.fault(fmt::format("transform.{}", key), out);
    if (!fault.empty()) build.fault(path, fault);
    return fault.empty();
}

// Adds a component for every valid entry, so two entries of one type give two components, unlike
// overrideComponents.
void SceneLoader::createComponents(Build& build, const Json& list, SceneObject& object, const std::string& path) const {
    if (!list.is_array()) return build.fault(path, "components: expected an array");
    for (std::size_t i = 0; i < list.size() && !build.stopped(); ++i)
        if (const TypeInfo* type = componentType(build, list[i], i, path))
            // Bound to this loader's description, so the checker knows the type without an engine.
            readComponent(build, list[i], object.addComponent(*type), *type, path);
}

// Messages use the entry's index until a type name is known, since there is nothing better to call
// it by.
const TypeInfo* SceneLoader::componentType(Build& build, const Json& entry, std::size_t index,
                                           const std::string& path) const {
    if (!entry.is_object()) {
        build.fault(path, fmt::format("components[{}]: expected an object entry", index));
        return nullptr;
    }
    const auto typeName = entry.find("type");
    if (typeName == entry.end() || !typeName->is_string()) {
        build.fault(path, fmt::format("components[{}]: missing \"type\"", index));
        return nullptr;
    }
    const TypeInfo* type = types_.find(typeName->get_ref<const std::string&>());
    if (!type) build.fault(path, fmt::format("unknown component type '{}'", typeName->get_ref<const std::string&>()));
    return type;
}

void SceneLoader::readComponent(Build& build, const Json& entry, Component& component, const TypeInfo& type,
                                const std::string& path) {
    for (const auto& [key, value] : entry.items())
        if (!isOneOf(kComponentKeys, key))
            build.fault(path, fmt::format("{}: unknown key '{}' in a component entry", type.name(), key));
    bool enabled = true;
    // Applied at once, while fields wait. An entry without "enabled" leaves the component's flag
    // alone, which matters for components copied from a template.
    if (readValue(build, entry, "enabled", path, type.name() + ".", enabled)) component.enabled(enabled);
    const auto fields = entry.find("fields");
    const bool hasFields = fields != entry.end();
    // Returning here keeps the component out of the queue, so neither its fields nor its check are
    // run.
    if (hasFields && !fields->is_object())
        return build.fault(path, fmt::format("{}: \"fields\" must be an object", type.name()));
    // Queued even without fields, so that the type's check still runs on the values it has.
    build.pending.push_back(PendingComponent{&component, &type, hasFields ? &*fields : nullptr, path, false});
}

void SceneLoader::createChildren(Build& build, const Json& list, Scene& scene, SceneObject& parent,
                                 const std::string& path, bool mergeIntoParts) const {
    if (!list.is_array()) return build.fault(path, "children: expected an array");
    // Each level is a call deeper: a file nested thousands deep would overflow the stack.
    if (build.depth >= kMaxDepth && !list.empty())
        return build.fault(path, fmt::format("children: objects nest more than {} deep", kMaxDepth));
    // Paired with the decrement after the loop; a return between the two would leave later
    // siblings counted as too deep.
    ++build.depth;
    for (std::size_t i = 0; i < list.size() && !build.stopped(); ++i)
        if (!mergeIntoParts || !mergeIntoPart(build, list[i], scene, parent, path))
            createObject(build, list[i], scene, &parent, path, fmt::format("children[{}]", i), false);
    --build.depth;
}

// Two full passes: every field of every component is set before the first check, so a check never
// sees a component whose fields are still waiting.
void SceneLoader::finish(Build& build) {
    for (auto& pending : build.pending) {
        if (build.stopped()) return;
        setFields(build, pending);
    }
    for (const auto& pending : build.pending) {
        if (build.stopped()) return;
        // A check over fields that did not read would only repeat their faults.
        if (pending.faulty) continue;
        if (std::string fault = pending.type->check(*pending.component); !fault.empty())
            build.fault(pending.objectPath, fmt::format("{}: {}", pending.type->name(), fault));
    }
}

void SceneLoader::setFields(Build& build, PendingComponent& pending) {
    // Nothing to set, so the component keeps its defaults or the values copied from a template.
    if (!pending.fields) return;
    const TypeInfo& type = *pending.type;
    for (const auto& [key, value] : pending.fields->items()) {
        if (build.stopped()) return;
        const FieldInfo* field = type.field(key);
        // Three cases: a described field is read into the component; a name known only as a
        // property gets its own message; any other name gets the list of fields the type has.
        std::string error = field              ? field->read(*pending.component, value, build.context)
                            : type.property(key) ? std::string("run-time state, which scene data cannot set")
                                                 : fmt::format("unknown field ({} has {})", type.name(), fieldNames(type));
        if (error.empty()) continue;
        pending.faulty = true;
        build.fault(pending.objectPath, fmt::format("{}.{}: {}", type.name(), key, error));
    }
}

// Writes the keys that createObject reads, recursing into children. A tree that came from a
// template is written out in full, with no "template" key.
Json SceneLoader::describe(const SceneObject& object, const ValueContext& context) const {
    const Transform& transform = object.transform();
    // The library makes an object of a braced list when each element is a pair starting with a
    // string, so every line here must keep that shape.
    Json entry{{"name", object.name()},
               {"tag", object.tag()},
               {"layer", object.layer()},
               {"active", object.activeSelf()},
               {"transform",
                {{"position", FieldCodec<glm::vec3>::write(transform.localPosition(), context)},
                 {"rotation", FieldCodec<glm::vec3>::write(transform.localEulerAngles(), context)},
                 {"scale", FieldCodec<glm::vec3>::write(transform.localScale(), context)}}}};
    // Made an array explicitly, because an empty Json is null and createComponents would refuse
    // it.
    Json components = Json::array();
    for (const auto& component : object.components()) components.push_back(describeComponent(*component, context));
    entry["components"] = std::move(components);
    if (object.childCount() > 0) {
        Json children = Json::array();
        for (std::size_t i = 0; i < object.childCount(); ++i) children.push_back(describe(*object.child(i), context));
        entry["children"] = std::move(children);
    }
    return entry;
}

Json SceneLoader::describeComponent(const Component& component, const ValueContext& context) const {
    // Taking typeid through the reference gives the component's run-time type, not Component.
    const TypeInfo* type = types_.find(std::type_index(typeid(component)));
    // An unregistered type keeps its engine name, so building the description names the fault.
    if (!type) return Json{{"type", component.typeName()}};
    // Starts as an object so that a type without fields writes {} rather than null, which
    // readComponent refuses.
    Json fields = Json::object();
    for (const auto& field : type->fields()) fields[field.name] = field.write(component, context);
    return Json{{"type", type->name()}, {"enabled", component.enabled()}, {"fields", std::move(fields)}};
}

} // namespace engine
