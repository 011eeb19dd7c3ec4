/*
 * Sifts what a ray cast meets in two stages: needsCollision drops whole objects before their
 * shapes are tested, then addSingleResult judges the collider behind each hit and remembers the
 * last one accepted.
 */
#include "engine/physics/RayFilter.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// options is kept by reference, so it must outlive the filter.
RayFilter::RayFilter(const btVector3& from, const btVector3& to, const RaycastOptions& options)
    : ClosestRayResultCallback(from, to), options_(options) {}

bool RayFilter::needsCollision(btBroadphaseProxy* proxy) const {
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!options_.hitTriggers && !object.hasContactResponse()) return false;
    // A body's parts are filtered one by one as the ray meets them.
    if (object.getUserIndex() == Collider::kBodyTag)
        return static_cast<const Rigidbody*>(object.getUserPointer()) != options_.ignoreBody;
    const Collider* collider = Collider::fromBullet(object, -1);
    return collider && allowed(*collider);
}

btScalar RayFilter::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    // For a compound shape Bullet passes the part's index as the "triangle".
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = Collider::fromBullet(*result.m_collisionObject, part);
    // Returning the fraction unchanged keeps a refused collider from hiding one behind it.
    if (!collider || !allowed(*collider)) return m_closestHitFraction;
    // No distances are compared here, so the caller must pass only hits nearer than
    // m_closestHitFraction.
    hit_ = collider;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

bool RayFilter::allowed(const Collider& collider) const {
    if (options_.ignoreBody && collider.attachedRigidbody() == options_.ignoreBody) return false;
    const int32_t layer = collider.sceneObject().layer();
    // With the default mask, layer 2 gives bit 0 and is refused.
    return (options_.layerMask >> static_cast<uint32_t>(layer)) & 1u;
}

} // namespace engine
