/*
 * Casts a ray in two phases. The constructor prepares the ray's bounds and the values the
 * broadphase reads, then run has the broadphase call process for the objects whose bounds the ray
 * may cross. From there each shape, alone or as a part of a compound, goes to testShape, which
 * solves boxes itself and hands other shapes to Bullet. The result callback is shared throughout,
 * and its closest fraction shrinks as hits are accepted, which shortens the search for later
 * shapes.
 */
#include "engine/physics/RayTest.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

// Names the part of a body each hit is on, which RayFilter reads as the triangle index. Bullet's
// own compound test leaves the index a part set itself, and a height field sets the triangle's.
class PartResult : public btCollisionWorld::RayResultCallback {
public:
    // Bullet's shape tests read these members from the callback they are given, so the wrapper
    // starts with the nearest fraction found so far.
    PartResult(btCollisionWorld::RayResultCallback& result, int part) : result_(result), part_(part) {
        m_closestHitFraction = result.m_closestHitFraction;
        m_flags = result.m_flags;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo part{-1, part_};
        // The info lives only for this call, so the wrapped callback must not keep the pointer.
        hit.m_localShapeInfo = &part;
        const btScalar fraction = result_.addSingleResult(hit, normalInWorldSpace);
        // A mesh part can report several triangles, so the limit is refreshed after each. A
        // refused hit leaves it as it was.
        m_closestHitFraction = result_.m_closestHitFraction;
        return fraction;
    }

private:
    btCollisionWorld::RayResultCallback& result_;
    int part_;
};

} // namespace

RayTest::RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
    : from_(from), to_(to), rayLow_(from), rayHigh_(from), result_(result) {
    rayLow_.setMin(to);
    rayHigh_.setMax(to);
    // The broadphase walks its tree along the unit direction, as btCollisionWorld::rayTest sets it up.
    const btVector3 direction = (to - from).normalized();
    for (int axis = 0; axis < 3; ++axis) {
        // The large number stands in for dividing by zero: direction (0, 0, -1) gives an inverse z
        // of -1 and a sign of 1 on that axis alone.
        m_rayDirectionInverse[axis] = direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
        m_signs[axis] = m_rayDirectionInverse[axis] < btScalar(0);
    }
    // The ray's length, because the direction has unit length.
    m_lambda_max = direction.dot(to - from);
}

void RayTest::run(btCollisionWorld& world) { world.getBroadphase()->rayTest(from_, to_, *this); }

bool RayTest::process(const btBroadphaseProxy* proxy) {
    // No hit can be nearer than one at fraction 0.
    if (result_.m_closestHitFraction == btScalar(0)) return false;
    auto& object = *static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object.getBroadphaseHandle())) return true;
    if (object.getCollisionShape()->isCompound())
        testCompound(object);
    else
        testShape(object, *object.getCollisionShape(), object.getWorldTransform(), result_);
    return true;
}

void RayTest::testCompound(btCollisionObject& object) {
    const auto& compound = *static_cast<const btCompoundShape*>(object.getCollisionShape());
    // Parts whose bounds the ray's bounds miss are passed over, as Bullet's compound test does.
    for (int part = 0; part < compound.getNumChildShapes(); ++part) {
        const btCollisionShape& shape = *compound.getChildShape(part);
        const btTransform shapeToWorld = object.getWorldTransform() * compound.getChildTransform(part);
        btVector3 low;
        btVector3 high;
        shape.getAabb(shapeToWorld, low, high);
        if (!TestAabbAgainstAabb2(rayLow_, rayHigh_, low, high)) continue;
        PartResult result(result_, part);
        testShape(object, shape, shapeToWorld, result);
    }
}

void RayTest::testShape(btCollisionObject& object, const btCollisionShape& shape, const btTransform& shapeToWorld,
                        btCollisionWorld::RayResultCallback& result) {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) {
        btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from_),
                                        btTransform(btMatrix3x3::getIdentity(), to_),
                                        &object, &shape, shapeToWorld, result);
        return;
    }
    btScalar fraction = 0;
    btVector3 normal;
    if (!throughBox(static_cast<const btBoxShape&>(shape), shapeToWorld, from_, to_, fraction, normal)) return;
    // throughBox knows nothing of earlier hits, so farther ones are dropped here. On a tie the
    // first stays.
    if (fraction >= result.m_closestHitFraction) return;
    btCollisionWorld::LocalRayResult hit(&object, nullptr, normal, fraction);
    result.addSingleResult(hit, true);
}

bool RayTest::throughBox(const btBoxShape& box, const btTransform& boxToWorld, const btVector3& from,
                         const btVector3& to, btScalar& fraction, btVector3& normal) {
    // Slabs in the box's frame: the ray enters at the latest of the three near faces.
    const btVector3 start = boxToWorld.invXform(from);
    // Not normalized, so the results below are fractions of the segment, not metres.
    const btVector3 along = boxToWorld.invXform(to) - start;
    // Bullet counts the margin as part of a box's size.
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0;
    btScalar leave = 1;
    int enterAxis = -1;
    btScalar enterSide = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these two faces either misses the box or is never limited by them.
        if (along[axis] == btScalar(0)) {
            if (btFabs(start[axis]) > half[axis]) return false;
            continue;
        }
        const btScalar side = along[axis] > 0 ? btScalar(-1) : btScalar(1);
        // For a start of 5, along of -10 and half of 1, side is 1, near is 0.4 and far is 0.6.
        const btScalar near = (side * half[axis] - start[axis]) / along[axis];
        const btScalar far = (-side * half[axis] - start[axis]) / along[axis];
        // The equality lets a ray that starts on a face count as a hit at fraction 0.
        if (near > enter || (enterAxis < 0 && near == enter)) {
            enter = near;
            enterAxis = axis;
            enterSide = side;
        }
        leave = btMin(leave, far);
        // Also rejects boxes beyond the segment's end, where near is above 1, and behind its
        // start, where far is below 0.
        if (enter > leave) return false;
    }
    // A ray that starts inside the box meets no face on the way in.
    if (enterAxis < 0) return false;
    btVector3 local(0, 0, 0);
    local[enterAxis] = enterSide;
    fraction = enter;
    // The basis only rotates, so the normal keeps its unit length.
    normal = boxToWorld.getBasis() * local;
    return true;
}

} // namespace engine
