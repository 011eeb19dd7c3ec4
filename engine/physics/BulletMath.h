#pragma once

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <type_traits>

// Conversions between the engine's glm values and Bullet's. Bullet is built in single
// precision on Debian; the engine relies on that (no conversion of precision anywhere).
static_assert(std::is_same_v<btScalar, float>, "Bullet must be the single-precision build");

namespace engine::bullet {

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(glm::vec3 position, glm::quat rotation) { return btTransform(toBt(rotation), toBt(position)); }

inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline bool isFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(glm::quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
inline bool isFinite(const btVector3& v) { return isFinite(toGlm(v)); }
inline bool isFinite(const btTransform& t) { return isFinite(t.getOrigin()) && isFinite(toGlm(t.getRotation())); }
// Finite, and no coordinate farther than limit from 0.
inline bool isWithin(glm::vec3 v, float limit) {
    return isFinite(v) && std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

} // namespace engine::bullet
