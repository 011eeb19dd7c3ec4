/*
 * Evaluates JSON conditions on where scene objects are, how fast they move and which way up they
 * stand. Each condition is a pair: a check function judges the form of the spec without using the
 * engine, and a test function measures the loaded scenes. Both return an empty string for success
 * and otherwise the message to show. The test functions read the spec without validating it, so it
 * must have passed the matching check first.
 */
#include "engine/testing/MotionConditions.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/LoadedScenesContext.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace engine {
namespace {

using Json = nlohmann::json;

// Up within 45 degrees of the world's up.
const float kUprightCosine = std::cos(glm::radians(45.0f));

// The type is tested first because get<double>() throws on a string or null.
bool isFiniteNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

bool isPoint(const Json& j) {
    return j.is_array() && j.size() == 3 && isFiniteNumber(j[0]) && isFiniteNumber(j[1]) && isFiniteNumber(j[2]);
}

// Call it only on a value isPoint accepts: indexing a const array past its end is undefined.
glm::vec3 pointOf(const Json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// The object at a path of the loaded scenes, or why there is none.
const SceneObject* objectAt(Engine& engine, const Json& path, std::string& why) {
    // The context is a temporary, but the pointer comes from the scene and does not depend on it.
    const SceneObject* object = LoadedScenesContext(engine).findObject(path.get<std::string>());
    if (!object) why = fmt::format("no object '{}' in the loaded scenes", path.get<std::string>());
    return object;
}

std::string fmtVec(glm::vec3 v) { return fmt::format("[{:.2f}, {:.2f}, {:.2f}]", v.x, v.y, v.z); }

} // namespace

std::string MotionConditions::checkNear(Engine&, const Json& spec) {
    // With the three keys present, a size of 3 rules out extra ones, so a misspelt fourth key is
    // reported instead of ignored.
    if (!spec.is_object() || !spec.contains("object") || !spec.contains("to") || !spec.contains("within") ||
        spec.size() != 3)
        return R"(takes {"object": "Path", "to": "Path" or [x, y, z], "within": metres})";
    if (!spec["object"].is_string()) return "\"object\" takes an object path";
    if (!spec["to"].is_string() && !isPoint(spec["to"])) return "\"to\" takes an object path or [x, y, z]";
    if (!isFiniteNumber(spec["within"]) || spec["within"].get<double>() < 0.0) return "\"within\" takes metres >= 0";
    return {};
}

std::string MotionConditions::testNear(Engine& engine, const Json& spec) {
    std::string why;
    const SceneObject* object = objectAt(engine, spec["object"], why);
    if (!object) return why;
    glm::vec3 target{0.0f};
    if (spec["to"].is_string()) {
        const SceneObject* other = objectAt(engine, spec["to"], why);
        if (!other) return why;
        target = other->transform().position();
    } else {
        target = pointOf(spec["to"]);
    }
    const glm::vec3 at = object->transform().position();
    const float distance = glm::distance(at, target);
    // The limit is inclusive and height counts: from [0, 0, 0] to [3, 4, 0] is 5 m, which passes
    // "within": 5 and fails 4.9.
    if (distance <= spec["within"].get<float>()) return {};
    return fmt::format("'{}' at {} is {:.2f} m from {}, not within {}", spec["object"].get<std::string>(), fmtVec(at),
                       distance, fmtVec(target), spec["within"].get<float>());
}

std::string MotionConditions::checkSpeed(Engine&, const Json& spec) {
    if (!spec.is_object() || !spec.contains("object") || !spec["object"].is_string())
        return R"(takes {"object": "Path", "above": m/s, "below": m/s})";
    bool bounded = false;
    for (const auto& [key, value] : spec.items()) {
        if (key == "object") continue;
        if (key != "above" && key != "below") return fmt::format("unknown key '{}' (object, above, below)", key);
        if (!isFiniteNumber(value)) return fmt::format("\"{}\" takes metres a second", key);
        bounded = true;
    }
    // A spec with only "object" gets through the loop but would test nothing, so it is refused
    // here.
    return bounded ? "" : "needs \"above\", \"below\" or both";
}

std::string MotionConditions::testSpeed(Engine& engine, const Json& spec) {
    std::string why;
    const SceneObject* object = objectAt(engine, spec["object"], why);
    if (!object) return why;
    // The search goes through the parents, so the path may name a part of a larger body.
    const Rigidbody* body = object->getComponentInParent<Rigidbody>();
    if (!body) return fmt::format("'{}' has no physics body", spec["object"].get<std::string>());
    const float speed = glm::length(body->velocity());
    // Both bounds are strict: with "above": 2 and "below": 5, a speed of 3 passes while exactly 2
    // or 5 fails. The negated comparison also makes a NaN speed fail.
    if (spec.contains("above") && !(speed > spec["above"].get<float>()))
        return fmt::format("'{}' moves at {:.2f} m/s, not above {}", spec["object"].get<std::string>(), speed,
                           spec["above"].get<float>());
    if (spec.contains("below") && !(speed < spec["below"].get<float>()))
        return fmt::format("'{}' moves at {:.2f} m/s, not below {}", spec["object"].get<std::string>(), speed,
                           spec["below"].get<float>());
    return {};
}

std::string MotionConditions::checkUpright(Engine&, const Json& spec) {
    // An empty object is refused because testUpright would loop over nothing and report success.
    if (!spec.is_object() || spec.empty()) return R"(takes an object of "Path": true or false)";
    for (const auto& [path, value] : spec.items())
        if (!value.is_boolean()) return fmt::format("'{}': takes true or false", path);
    return {};
}

std::string MotionConditions::testUpright(Engine& engine, const Json& spec) {
    for (const auto& [path, wanted] : spec.items()) {
        std::string why;
        const SceneObject* object = objectAt(engine, Json(path), why);
        if (!object) return why;
        const glm::vec3 up = object->transform().up();
        // For a unit up vector, y is the cosine of the tilt: a 30 degree lean gives 0.87 and
        // counts as upright, 60 degrees gives 0.5 and does not. Turning about the vertical changes
        // nothing.
        const bool upright = up.y >= kUprightCosine;
        if (upright != wanted.get<bool>())
            return fmt::format("'{}' has its up axis at {} ({}upright)", path, fmtVec(up), upright ? "" : "not ");
    }
    return {};
}

} // namespace engine
