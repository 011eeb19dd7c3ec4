// One fixed step (0.02 s, four Bullet substeps) of a tractor on four raycast wheels, its
// trailer on a hinge and four wheels of its own, and 20 cargo boxes on the trailer, standing
// on level ground with nothing asleep: the engine's physics against a bare Bullet world with
// the same bodies and shapes built directly (Bullet's own raycast vehicles for the wheels),
// stepped alternately in one run. The figure to hold: the engine's step costs at most 1.2x the
// bare world's, and ten rigs cost ten times one. Both worlds run the same solver settings: the
// engine corrects penetration apart from velocities (split impulse at every depth, so landing
// bodies do not bounce), which Bullet does by default only beyond 4 cm; that setting alone
// costs about a tenth of a step in either world.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"
#include "packages/Packages.h"
#include "packages/wheels/WheelController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kSubsteps = 4;
constexpr float kLaneSpacing = 20.0f;
constexpr float kTileSize = 100.0f;

// The rig, in metres and kilograms.
struct Part {
    glm::vec3 size;
    float mass;
    float centreHeight; // of the body's centre of mass, below the box's middle
};
constexpr Part kTractor{{2.5f, 1.2f, 6.0f}, 7000.0f, -0.4f};
constexpr Part kTrailer{{2.5f, 0.8f, 10.0f}, 6000.0f, 0.0f};
constexpr Part kCargo{{0.8f, 0.8f, 0.8f}, 150.0f, 0.0f};
constexpr float kRideHeight = 1.3f; // of the tractor's and trailer's middles
constexpr float kWheelTop = -0.3f;
constexpr float kRadius = 0.5f;
constexpr float kSpringLength = 0.4f;
constexpr float kSpringMaxForce = 80000.0f;
constexpr float kDamper = 15000.0f;
constexpr float kTrailerZ = -7.5f; // trailer middle behind the tractor's
constexpr float kHitchZ = -2.5f;   // kingpin, on the tractor's rear

glm::vec3 tractorWheel(int i) { return {i % 2 ? 1.1f : -1.1f, kWheelTop, i < 2 ? 2.2f : -2.0f}; }
glm::vec3 trailerWheel(int i) { return {i % 2 ? 1.1f : -1.1f, kWheelTop, i < 2 ? -2.5f : -4.0f}; }
glm::vec3 cargoPlace(int i) { return {i % 2 ? 0.6f : -0.6f, kTrailer.size.y * 0.5f + 0.41f, -4.0f + 0.9f * static_cast<float>(i / 2)}; }

// ---- the engine's world ---------------------------------------------------------------

class EngineRigs {
public:
    explicit EngineRigs(int rigs) {
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z) {
                engine::SceneObject& tile = scene_.createObject("Tile");
                tile.transform().position({kTileSize * static_cast<float>(x), -0.5f, kTileSize * static_cast<float>(z)});
                tile.addComponent<engine::BoxCollider>().size({kTileSize, 1.0f, kTileSize});
            }
        for (int i = 0; i < rigs; ++i) addRig(kLaneSpacing * static_cast<float>(i - rigs / 2));
        world_.step(50); // settled, and every part built
    }
    void step() { world_.engine().frame(kStep); }
    // Every cargo box still rides on its trailer.
    bool loaded() const {
        for (const engine::SceneObject* box : cargo_)
            if (box->transform().position().y < kRideHeight) return false;
        return true;
    }

private:
    engine::SceneObject& body(const char* name, glm::vec3 position, const Part& part) {
        engine::SceneObject& o = scene_.createObject(name);
        o.transform().position(position);
        o.addComponent<engine::BoxCollider>().size(part.size);
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.mass(part.mass);
        if (part.centreHeight != 0.0f) rb.centerOfMass({0.0f, part.centreHeight, 0.0f});
        rb.sleepThreshold(0.0f); // measured awake
        return o;
    }
    void wheel(engine::SceneObject& on, glm::vec3 place) {
        engine::SceneObject& o = scene_.createObject("Wheel", &on);
        o.transform().localPosition(place);
        auto& w = o.addComponent<wheels::WheelController>();
        w.radius(kRadius);
        w.springLength(kSpringLength);
        w.springMaxForce(kSpringMaxForce);
        w.damper(kDamper);
        w.Recompute();
        w.Restart();
    }
    void addRig(float lane) {
        engine::SceneObject& tractor = body("Tractor", {lane, kRideHeight, 0.0f}, kTractor);
        for (int i = 0; i < 4; ++i) wheel(tractor, tractorWheel(i));
        engine::SceneObject& trailer = body("Trailer", {lane, kRideHeight, kTrailerZ}, kTrailer);
        for (int i = 0; i < 4; ++i) wheel(trailer, trailerWheel(i));
        auto& hinge = trailer.addComponent<engine::HingeJoint>();
        hinge.anchor({0.0f, 0.0f, kHitchZ - kTrailerZ});
        hinge.axis({0.0f, 1.0f, 0.0f});
        hinge.connectedBody(tractor.getComponent<engine::Rigidbody>());
        for (int i = 0; i < 20; ++i)
            cargo_.push_back(&body("Cargo", glm::vec3(lane, kRideHeight, kTrailerZ) + cargoPlace(i), kCargo));
    }

    std::vector<const engine::SceneObject*> cargo_;
    engine::TestWorld world_{engine::TestWorld::Options{{}, kStep, kStep, 1, packages::registerPackageTypes}};
    engine::Scene& scene_ = world_.emptyScene();
};

// ---- the same in bare Bullet ----------------------------------------------------------

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

// Bullet's own raycaster lets a wheel's ray hit its own chassis, whose box holds the
// suspension tops here: cast past it, as the engine's wheels do.
class RaycasterPastChassis : public btVehicleRaycaster {
public:
    RaycasterPastChassis(btDynamicsWorld& world, const btRigidBody& chassis) : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct PastChassis : btCollisionWorld::ClosestRayResultCallback {
            PastChassis(const btVector3& a, const btVector3& b, const btRigidBody& chassis)
                : ClosestRayResultCallback(a, b), chassis_(chassis) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != &chassis_ && ClosestRayResultCallback::needsCollision(proxy);
            }
            const btRigidBody& chassis_;
        } ray(from, to, chassis_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btRigidBody& chassis_;
};

class BareRigs {
public:
    explicit BareRigs(int rigs) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world_.getSolverInfo().m_splitImpulse = 1;
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z) {
                auto& shape = keep(std::make_unique<btBoxShape>(btVector3(kTileSize * 0.5f, 0.5f, kTileSize * 0.5f)));
                btTransform pose(btQuaternion::getIdentity(), btVector3(kTileSize * static_cast<float>(x), -0.5f, kTileSize * static_cast<float>(z)));
                auto& object = keepObject(std::make_unique<btCollisionObject>());
                object.setCollisionShape(&shape);
                object.setWorldTransform(pose);
                world_.addCollisionObject(&object, btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            }
        for (int i = 0; i < rigs; ++i) addRig(kLaneSpacing * static_cast<float>(i - rigs / 2));
        for (int i = 0; i < 50 * kSubsteps; ++i) world_.stepSimulation(kStep / kSubsteps, 0);
    }
    ~BareRigs() {
        for (auto& hinge : hinges_) world_.removeConstraint(hinge.get());
        for (auto& vehicle : vehicles_) world_.removeAction(vehicle.get());
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }
    void step() {
        for (int i = 0; i < kSubsteps; ++i) world_.stepSimulation(kStep / kSubsteps, 0);
    }
    bool loaded() const {
        for (const btRigidBody* box : cargo_)
            if (box->getWorldTransform().getOrigin().y() < kRideHeight) return false;
        return true;
    }

private:
    btCollisionShape& keep(std::unique_ptr<btCollisionShape> shape) {
        shapes_.push_back(std::move(shape));
        return *shapes_.back();
    }
    btCollisionObject& keepObject(std::unique_ptr<btCollisionObject> object) {
        objects_.push_back(std::move(object));
        return *objects_.back();
    }
    btRigidBody& body(glm::vec3 position, const Part& part) {
        btCollisionShape* shape = &keep(std::make_unique<btBoxShape>(bt(part.size * 0.5f)));
        btVector3 inertia;
        shape->calculateLocalInertia(part.mass, inertia);
        if (part.centreHeight != 0.0f) {
            // The lowered centre of mass: the box sits above the body's frame.
            auto compound = std::make_unique<btCompoundShape>();
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -part.centreHeight, 0)), shape);
            shape = &keep(std::move(compound));
        }
        auto rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(part.mass, nullptr, shape, inertia));
        rigid->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(position + glm::vec3(0, part.centreHeight, 0))));
        rigid->setActivationState(DISABLE_DEACTIVATION);
        rigid->setDamping(0.0f, 1.0f - std::exp(-0.05f));
        world_.addRigidBody(rigid.get());
        btRigidBody& added = *rigid;
        objects_.push_back(std::move(rigid));
        return added;
    }
    void wheels(btRigidBody& chassis, const Part& part, glm::vec3 (*place)(int)) {
        btRaycastVehicle::btVehicleTuning tuning;
        // Bullet's stiffness and damping are per unit of chassis mass.
        tuning.m_suspensionStiffness = kSpringMaxForce / kSpringLength / part.mass;
        tuning.m_suspensionDamping = kDamper / part.mass;
        tuning.m_suspensionCompression = kDamper / part.mass;
        tuning.m_maxSuspensionForce = kSpringMaxForce;
        tuning.m_maxSuspensionTravelCm = kSpringLength * 100.0f;
        tuning.m_frictionSlip = 1.0f;
        raycasters_.push_back(std::make_unique<RaycasterPastChassis>(world_, chassis));
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycasters_.back().get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i)
            vehicle->addWheel(bt(place(i) - glm::vec3(0, part.centreHeight, 0)), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              kSpringLength, kRadius, tuning, i < 2);
        world_.addAction(vehicle.get());
        vehicles_.push_back(std::move(vehicle));
    }
    void addRig(float lane) {
        btRigidBody& tractor = body({lane, kRideHeight, 0.0f}, kTractor);
        wheels(tractor, kTractor, tractorWheel);
        btRigidBody& trailer = body({lane, kRideHeight, kTrailerZ}, kTrailer);
        wheels(trailer, kTrailer, trailerWheel);
        auto hinge = std::make_unique<btHingeConstraint>(trailer, tractor, btVector3(0, 0, kHitchZ - kTrailerZ),
                                                         btVector3(0, -kTractor.centreHeight, kHitchZ), btVector3(0, 1, 0),
                                                         btVector3(0, 1, 0));
        hinge->setParam(BT_CONSTRAINT_ERP, 0.7f);
        hinge->setOverrideNumSolverIterations(30);
        world_.addConstraint(hinge.get(), true);
        hinges_.push_back(std::move(hinge));
        for (int i = 0; i < 20; ++i) cargo_.push_back(&body(glm::vec3(lane, kRideHeight, kTrailerZ) + cargoPlace(i), kCargo));
    }

    std::vector<const btRigidBody*> cargo_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
    std::vector<std::unique_ptr<btTypedConstraint>> hinges_;
};

template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Steps both worlds in turn; the iteration time is the engine's step, and the counters give
// both in microseconds and their ratio.
void BM_FixedStepAgainstBareBullet(benchmark::State& state) {
    const int rigs = static_cast<int>(state.range(0));
    EngineRigs game(rigs);
    BareRigs bare(rigs);
    if (!game.loaded()) return state.SkipWithError("an engine rig lost its cargo while settling");
    if (!bare.loaded()) return state.SkipWithError("a bare rig lost its cargo while settling");
    double gameSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        const double g = secondsOf([&] { game.step(); });
        bareSeconds += secondsOf([&] { bare.step(); });
        gameSeconds += g;
        state.SetIterationTime(g);
    }
    if (!game.loaded() || !bare.loaded()) return state.SkipWithError("a rig lost its cargo while measured");
    const auto steps = static_cast<double>(state.iterations());
    state.counters["rigs"] = rigs;
    state.counters["engine_us"] = gameSeconds / steps * 1e6;
    state.counters["bare_us"] = bareSeconds / steps * 1e6;
    state.counters["ratio"] = gameSeconds / bareSeconds;
}
BENCHMARK(BM_FixedStepAgainstBareBullet)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
