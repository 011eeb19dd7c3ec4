#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

class btBoxShape;

namespace engine {

// A ray cast through a Bullet world, as btCollisionWorld::rayTest, that meets box shapes (alone or
// as parts of a body) exactly, in the box's own frame. Bullet's convex cast loses precision with
// the size of the shape: centimetres on a ground box a few hundred metres long, a miss at a few
// kilometres. Every other shape is left to Bullet, whose mesh and heightfield tests are exact.
class RayTest : public btBroadphaseRayCallback {
public:
    RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);

    // Reports each hit to the result callback, nearest or not, as rayTest would.
    void run(btCollisionWorld& world);

    bool process(const btBroadphaseProxy* proxy) override;

private:
    // Where the segment from -> to enters the box at boxToWorld: the fraction along it and the
    // face's normal in world space. False when it misses, or starts inside.
    static bool throughBox(const btBoxShape& box, const btTransform& boxToWorld, const btVector3& from,
                           const btVector3& to, btScalar& fraction, btVector3& normal);
    void testShape(btCollisionObject& object, const btCollisionShape& shape, const btTransform& shapeToWorld,
                   btCollisionWorld::RayResultCallback& result);
    void testCompound(btCollisionObject& object);

    btVector3 from_;
    btVector3 to_;
    btVector3 rayLow_; // the ray's bounds
    btVector3 rayHigh_;
    btCollisionWorld::RayResultCallback& result_;
};

} // namespace engine
