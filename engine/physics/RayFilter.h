#pragma once

#include "engine/physics/RaycastHit.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine {

class Collider;

// Keeps the nearest hit among the colliders a ray cast may hit (RaycastOptions): triggers only
// when asked, a body passed through, layers by each collider's own object.
class RayFilter : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayFilter(const btVector3& from, const btVector3& to, const RaycastOptions& options);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    // The collider of the nearest hit; null when nothing was hit.
    Collider* hit() const { return hit_; }

private:
    bool allowed(const Collider& collider) const;

    const RaycastOptions& options_;
    Collider* hit_ = nullptr;
};

} // namespace engine
