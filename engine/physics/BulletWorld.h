#pragma once

#include <memory>

class btBroadphaseInterface;
struct btOverlapFilterCallback;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace engine {

// The Bullet objects behind the physics world, made and torn down together. A fresh set
// gives the same results for the same bodies added in the same order. Two static objects
// never become a broadphase pair: Bullet would never collide them, yet would keep and walk
// their pair every substep (a level's ground tiles, walls and kerbs overlap one another).
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    const btDiscreteDynamicsWorld& world() const { return *world_; }
    btCollisionDispatcher& dispatcher() { return *dispatcher_; }

private:
    std::unique_ptr<btOverlapFilterCallback> pairFilter_; // outlives the broadphase that asks it
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

} // namespace engine
