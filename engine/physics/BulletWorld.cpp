/*
 * Creates the Bullet objects of one dynamics world and puts a filter on its broadphase, which asks
 * it whether two overlapping proxies may become a pair.
 */
#include "engine/physics/BulletWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {
namespace {

bool isFixed(const btBroadphaseProxy& proxy) {
    const int flags = static_cast<const btCollisionObject*>(proxy.m_clientObject)->getCollisionFlags();
    // A body of zero mass can carry the static flag and still be kinematic; it moves, so it
    // doesn't count as fixed.
    return (flags & btCollisionObject::CF_STATIC_OBJECT) != 0 && (flags & btCollisionObject::CF_KINEMATIC_OBJECT) == 0;
}

// Bullet's own group and mask test, and no pair of two static objects.
struct MovingPairsOnly : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // A filter callback replaces Bullet's default group and mask test, so that test is
        // repeated here.
        const bool filtersMatch = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                                  (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
        return filtersMatch && !(isFixed(*a) && isFixed(*b));
    }
};

} // namespace

BulletWorld::BulletWorld()
    : pairFilter_(std::make_unique<MovingPairsOnly>()),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
}

// Members go in reverse order of declaration: the world first, the pair filter last.
BulletWorld::~BulletWorld() = default;

} // namespace engine
