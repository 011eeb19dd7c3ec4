// The Bullet world's broadphase: which objects become pairs.
#include "engine/physics/BulletWorld.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::BulletWorld;

namespace {

// Dynamic objects are added as rigid bodies, the other two as plain collision objects that differ
// in their flag.
enum class Kind { Static, Kinematic, Dynamic };

// Unit boxes 0.3 m apart along x: each of three overlaps the other two.
class BulletWorldTest : public ::testing::Test {
protected:
    ~BulletWorldTest() override {
        // The world holds plain pointers to the objects, and objects_ is destroyed before bullet_,
        // so they have to be taken out while they still exist.
        for (auto& object : objects_) bullet_.world().removeCollisionObject(object.get());
    }

    void add(Kind kind) {
        const btTransform at(btQuaternion::getIdentity(), btVector3(0.3f * static_cast<float>(objects_.size()), 0, 0));
        if (kind == Kind::Dynamic) {
            auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &shape_, btVector3(1, 1, 1));
            // There is no motion state to supply a position, so it is set by hand, before the body
            // is added and the broadphase takes its bounds.
            body->setWorldTransform(at);
            bullet_.world().addRigidBody(body.get());
            objects_.push_back(std::move(body));
            return;
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape_);
        object->setWorldTransform(at);
        object->setCollisionFlags(kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                       : btCollisionObject::CF_KINEMATIC_OBJECT);
        // These filters let every pair through, so a row of tiles without pairs cannot owe its
        // result to groups and masks.
        bullet_.world().addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter,
                                           btBroadphaseProxy::AllFilter);
        objects_.push_back(std::move(object));
    }

    int pairs() {
        // Refreshes bounds and pairs without advancing time, so gravity does not move the bodies
        // out of their row.
        bullet_.world().performDiscreteCollisionDetection();
        return bullet_.world().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
    }

    BulletWorld bullet_;
    btBoxShape shape_{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

TEST_F(BulletWorldTest, OnlyPairsWithSomethingThatMovesAreKept) {
    struct Case {
        const char* what;
        std::vector<Kind> row;
        int pairs;
    };
    // Three overlapping objects make three possible pairs. Static, dynamic, static loses just the
    // pair of the two tiles, which leaves 2; with two bodies and a volume all 3 stay.
    const std::vector<Case> cases = {
        {"overlapping static tiles", {Kind::Static, Kind::Static, Kind::Static}, 0},
        {"a body on two tiles", {Kind::Static, Kind::Dynamic, Kind::Static}, 2},
        {"a kinematic volume on two tiles", {Kind::Static, Kind::Kinematic, Kind::Static}, 2},
        {"bodies and a volume", {Kind::Dynamic, Kind::Kinematic, Kind::Dynamic}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one world. Emptying it also restarts the spacing at x = 0, because add()
        // places each object by the current count.
        for (auto& object : objects_) bullet_.world().removeCollisionObject(object.get());
        objects_.clear();
        for (Kind kind : c.row) add(kind);
        EXPECT_EQ(pairs(), c.pairs);
    }
}

} // namespace
