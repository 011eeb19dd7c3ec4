// One fixed step (0.02 s) of the content's real rig: the CARS/Tractor_01 and CARS/Trailer_01
// templates, coupled on the trailer's hinge, with the trailer's cargo, standing on level ground.
// The engine's step is measured against a reference built on bare Bullet from the same data,
// read from the loaded templates: every body's box colliders (one compound per body, triggers
// carried along), mass, centre of mass, drag, sleep threshold and continuous collision; every
// wheel (Bullet's own raycast vehicles); the coupling as the engine builds it in Bullet; the engine's
// substeps and solver settings. The worlds are stepped alternately in one run.
//
// Figures to hold: the awake rig's step costs at most 1.1x the bare world's, ten rigs cost ten
// times one, and a parked rig that has fallen asleep costs next to nothing (asleep counts the
// share of bodies asleep in each world).
#include "GameBench.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "packages/wheels/WheelController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr float kLaneSpacing = 20.0f;
constexpr float kTileSize = 100.0f;
constexpr float kGroundFriction = 0.6f; // a BoxCollider's own
constexpr float kTrailerBehind = 6.3f; // its kingpin over the tractor's fifth wheel
// The engine's continuous collision (engine/physics/BodyBuilder.cpp); the joint and its
// settings come from engine::HingeJoint::makeBulletJoint.
constexpr float kCcdMotionShare = 0.5f;
constexpr float kCcdSphereShare = 0.2f;
// Metres: the worlds' bodies rest this close, or the reference is not the same rig.
constexpr float kSameHeight = 0.1f;

enum class Rest { Awake, Asleep };

std::string rigScene(int rigs) {
    std::string objects;
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z)
            objects += fmt::format(R"({{"name": "Tile", "transform": {{"position": [{}, -0.5, {}]}},
                "components": [{{"type": "BoxCollider", "fields": {{"size": [{}, 1, {}]}}}}]}},)",
                                   kTileSize * static_cast<float>(x), kTileSize * static_cast<float>(z), kTileSize,
                                   kTileSize);
    for (int i = 0; i < rigs; ++i) {
        const float lane = kLaneSpacing * static_cast<float>(i - rigs / 2);
        objects += fmt::format(R"({{"name": "Tractor{0}", "template": "CARS/Tractor_01", "transform": {{"position": [{1}, 0, 0]}}}},
            {{"name": "Trailer{0}", "template": "CARS/Trailer_01", "transform": {{"position": [{1}, 0, {2}]}}}},)",
                               i, lane, -kTrailerBehind);
    }
    objects.pop_back();
    return "{\"objects\": [" + objects + "]}";
}

engine::TestWorld::Options worldOptions() {
    engine::TestWorld::Options o = bench::gameWorldOptions(kStep);
    o.fixedDeltaTime = kStep;
    return o;
}

// ---- what the reference is built from, read from the loaded templates ---------------------

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

struct BoxData {
    btTransform local; // in the body's object frame
    btVector3 half;
    bool trigger = false;
    float friction = 0.0f;
};

struct WheelData {
    btVector3 place; // the suspension top, in the body's object frame
    float radius, springLength, springMaxForce, damper;
};

struct BodyData {
    const engine::Rigidbody* source = nullptr;
    btTransform pose; // the object's
    float mass, drag, angularDrag, sleepThreshold;
    bool automaticCentre;
    glm::vec3 centre;
    std::vector<BoxData> boxes;
    std::vector<WheelData> wheels;
};

struct HingeData {
    int body, connected;
    btVector3 worldAnchor, worldAxis, worldRoll;
    float pitchLimit, rollLimit;
};

// The bodies under root (down to the next Rigidbody each) and the hinges among them.
class RigData {
public:
    void read(const engine::SceneObject& root) { visit(root, -1); }
    void readHinges() {
        for (const auto& [object, index] : hingeOwners_) {
            const auto* hinge = object->getComponent<engine::HingeJoint>();
            const engine::Rigidbody* to = hinge->connectedBody().get();
            for (std::size_t b = 0; b < bodies.size(); ++b)
                if (bodies[b].source == to) {
                    const engine::Transform& t = object->transform();
                    hinges.push_back({index, static_cast<int>(b), bt(t.position() + t.rotation() * (hinge->anchor() * t.lossyScale())),
                                      bt(t.rotation() * glm::normalize(hinge->axis())), bt(t.rotation() * hinge->rollAxis()),
                                      hinge->pitchLimit(), hinge->rollLimit()});
                }
        }
    }

    std::vector<BodyData> bodies;
    std::vector<HingeData> hinges;

private:
    static btTransform poseOf(const engine::Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

    void visit(const engine::SceneObject& object, int body) {
        if (const auto* rb = object.getComponent<engine::Rigidbody>()) {
            body = static_cast<int>(bodies.size());
            bodies.push_back({rb, poseOf(object.transform()), rb->mass(), rb->drag(), rb->angularDrag(),
                              rb->sleepThreshold(), rb->automaticCenterOfMass(), rb->centerOfMass(), {}, {}});
            if (object.getComponent<engine::HingeJoint>()) hingeOwners_.push_back({&object, body});
        }
        if (body >= 0) {
            BodyData& owner = bodies[static_cast<std::size_t>(body)];
            const btTransform toBody = owner.pose.inverse();
            const engine::Transform& t = object.transform();
            const glm::vec3 scale = glm::abs(t.lossyScale());
            for (const auto* box : object.getComponents<engine::BoxCollider>()) {
                const btTransform shape(bt(t.rotation()), bt(t.position() + t.rotation() * (box->center() * scale)));
                owner.boxes.push_back({toBody * shape, bt(box->size() * scale * 0.5f), box->isTrigger(), box->friction()});
            }
            for (const auto* w : object.getComponents<wheels::WheelController>())
                owner.wheels.push_back({toBody * bt(t.position()), w->radius(), w->springLength(), w->springMaxForce(),
                                        w->damper()});
        }
        for (std::size_t i = 0; i < object.childCount(); ++i) visit(*object.child(i), body);
    }

    std::vector<std::pair<const engine::SceneObject*, int>> hingeOwners_;
};

// ---- the engine's world -------------------------------------------------------------------

class EngineRigs {
public:
    EngineRigs(int rigs, Rest rest) {
        world_.sceneFromJson(rigScene(rigs));
        for (int i = 0; i < rigs; ++i) {
            engine::SceneObject& tractor = *world_.engine().findObject(fmt::format("Tractor{}", i));
            engine::SceneObject& trailer = *world_.engine().findObject(fmt::format("Trailer{}", i));
            standOnWheels(tractor);
            standOnWheels(trailer);
            // Coupled where they stand: the hinge holds the kingpin where it is now.
            trailer.getComponent<engine::HingeJoint>()->connectedBody(tractor.getComponent<engine::Rigidbody>());
            roots_.push_back(&tractor);
            roots_.push_back(&trailer);
        }
        if (rest == Rest::Awake) forEachBody([](engine::Rigidbody& rb) { rb.sleepThreshold(0.0f); });
    }
    // The data the bare reference is built from, as loaded (before any step).
    RigData data() const {
        RigData d;
        for (const engine::SceneObject* root : roots_) d.read(*root);
        d.readHinges();
        return d;
    }
    void step() { world_.engine().frame(kStep); }
    const engine::PhysicsConfig& physicsConfig() { return world_.engine().get<engine::PhysicsWorld>()->config(); }
    // The height of each body's centre of mass, in the order the reference was built.
    std::vector<float> heights() {
        std::vector<float> out;
        forEachBody([&](engine::Rigidbody& rb) { out.push_back(rb.worldCenterOfMass().y); });
        return out;
    }
    float asleep() {
        int sleeping = 0;
        int all = 0;
        forEachBody([&](engine::Rigidbody& rb) {
            ++all;
            sleeping += rb.IsSleeping() ? 1 : 0;
        });
        return static_cast<float>(sleeping) / static_cast<float>(all);
    }

private:
    // Lifts a vehicle until its lowest wheel, springs fully out, just touches the ground.
    static void standOnWheels(engine::SceneObject& vehicle) {
        float lowest = 0.0f;
        visit<wheels::WheelController>(vehicle, [&](const wheels::WheelController& w) {
            const glm::vec3 top = vehicle.transform().inverseTransformPoint(w.transform().position());
            lowest = std::min(lowest, top.y - w.springLength() - w.radius());
        });
        const glm::vec3 at = vehicle.transform().position();
        vehicle.transform().position({at.x, -lowest, at.z});
    }
    template <class F>
    void forEachBody(F&& f) {
        for (engine::SceneObject* root : roots_) visit<engine::Rigidbody>(*root, f);
    }
    // Calls f with every T on o and below it.
    template <class T, class F>
    static void visit(engine::SceneObject& o, F&& f) {
        for (T* c : o.getComponents<T>()) f(*c);
        for (std::size_t i = 0; i < o.childCount(); ++i) visit<T>(*o.child(i), f);
    }

    engine::TestWorld world_{worldOptions()};
    std::vector<engine::SceneObject*> roots_;
};

// ---- the same on bare Bullet --------------------------------------------------------------

// Bullet's own raycaster lets a wheel's ray hit its own chassis and triggers: cast past them,
// as the engine's wheels do.
class RaycasterPastChassis : public btVehicleRaycaster {
public:
    RaycasterPastChassis(btDynamicsWorld& world, const btRigidBody& chassis) : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct PastChassis : btCollisionWorld::ClosestRayResultCallback {
            PastChassis(const btVector3& a, const btVector3& b, const btRigidBody& chassis)
                : ClosestRayResultCallback(a, b), chassis_(chassis) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return object != &chassis_ && object->hasContactResponse() &&
                       ClosestRayResultCallback::needsCollision(proxy);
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
    BareRigs(const RigData& data, Rest rest, const engine::PhysicsConfig& config) : substep_(config.substepSeconds) {
        world_.setGravity(bt(config.gravity));
        world_.getSolverInfo().m_splitImpulse = 1;
        world_.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        world_.setInternalTickCallback(&BareRigs::carryTriggers, this, true);
        addGround();
        for (const BodyData& body : data.bodies) addBody(body, rest);
        for (const HingeData& hinge : data.hinges) addHinge(hinge);
    }
    ~BareRigs() {
        for (auto& hinge : hinges_) world_.removeConstraint(hinge.get());
        for (auto& vehicle : vehicles_) world_.removeAction(vehicle.get());
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }
    BareRigs(const BareRigs&) = delete;
    BareRigs& operator=(const BareRigs&) = delete;

    void step() {
        const int substeps = std::max(1, static_cast<int>(std::lround(kStep / substep_)));
        for (int i = 0; i < substeps; ++i) world_.stepSimulation(kStep / static_cast<float>(substeps), 0);
    }
    std::vector<float> heights() const {
        std::vector<float> out;
        for (const btRigidBody* body : bodies_) out.push_back(body->getCenterOfMassPosition().y());
        return out;
    }
    float asleep() const {
        int sleeping = 0;
        for (const btRigidBody* body : bodies_) sleeping += body->isActive() ? 0 : 1;
        return static_cast<float>(sleeping) / static_cast<float>(bodies_.size());
    }

private:
    struct CarriedTrigger {
        btCollisionObject* object;
        const btRigidBody* body;
        btTransform offset; // from the body's centre of mass
    };

    btCollisionShape& keep(std::unique_ptr<btCollisionShape> shape) {
        shapes_.push_back(std::move(shape));
        return *shapes_.back();
    }
    template <class T>
    T& keepObject(std::unique_ptr<T> object) {
        T& kept = *object;
        objects_.push_back(std::move(object));
        return kept;
    }

    void addGround() {
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z) {
                auto& object = keepObject(std::make_unique<btCollisionObject>());
                object.setCollisionShape(&keep(std::make_unique<btBoxShape>(btVector3(kTileSize, 1.0f, kTileSize) * 0.5f)));
                object.setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                     btVector3(kTileSize * static_cast<float>(x), -0.5f,
                                                               kTileSize * static_cast<float>(z))));
                object.setFriction(std::sqrt(kGroundFriction));
                world_.addCollisionObject(&object, btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            }
    }

    void addBody(const BodyData& data, Rest rest) {
        auto compound = std::make_unique<btCompoundShape>();
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (const BoxData& box : data.boxes)
            if (!box.trigger) volume += 8.0f * box.half.x() * box.half.y() * box.half.z();
        for (const BoxData& box : data.boxes) {
            if (box.trigger) continue;
            compound->addChildShape(box.local, &keep(std::make_unique<btBoxShape>(box.half)));
            masses.push_back(data.mass * 8.0f * box.half.x() * box.half.y() * box.half.z() / volume);
        }
        // The body's frame sits at its centre of mass, on the principal axes of its parts.
        btTransform principal;
        btVector3 inertia;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        if (!data.automaticCentre) principal.setOrigin(bt(data.centre));
        const btTransform toBody = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, toBody * compound->getChildTransform(i), false);
        compound->recalculateLocalAabb();
        btCollisionShape* shape = compound.get();
        if (compound->getNumChildShapes() == 1 && isIdentity(compound->getChildTransform(0)))
            shape = compound->getChildShape(0);
        else
            keep(std::move(compound));

        auto& body = keepObject(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(data.mass, nullptr, shape, inertia)));
        body.setWorldTransform(data.pose * principal);
        body.setDamping(1.0f - std::exp(-data.drag), 1.0f - std::exp(-data.angularDrag));
        body.setSleepingThresholds(data.sleepThreshold, data.sleepThreshold);
        // Bullet multiplies the frictions of a contact's two sides, where the engine averages
        // its colliders': the square root gives the same for sides of one material.
        body.setFriction(std::sqrt(data.boxes.front().friction));
        body.setDeactivationTime(0.0f);
        if (rest == Rest::Awake) body.setActivationState(DISABLE_DEACTIVATION);
        if (shape->isConvex()) {
            const btVector3 half = static_cast<btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const float extent = 2.0f * half[half.minAxis()];
            body.setCcdMotionThreshold(kCcdMotionShare * extent);
            body.setCcdSweptSphereRadius(kCcdSphereShare * extent);
        }
        world_.addRigidBody(&body);
        bodies_.push_back(&body);
        for (const BoxData& box : data.boxes)
            if (box.trigger) addTrigger(body, toBody * box.local, box.half);
        if (!data.wheels.empty()) addWheels(body, data, toBody);
    }

    static bool isIdentity(const btTransform& t) {
        return t.getOrigin().length() < 1e-5f && t.getRotation().angle(btQuaternion::getIdentity()) < 1e-6f;
    }

    void addTrigger(const btRigidBody& body, const btTransform& offset, const btVector3& half) {
        auto& object = keepObject(std::make_unique<btCollisionObject>());
        object.setCollisionShape(&keep(std::make_unique<btBoxShape>(half)));
        object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        object.forceActivationState(DISABLE_DEACTIVATION);
        object.setIgnoreCollisionCheck(&body, true);
        object.setWorldTransform(body.getWorldTransform() * offset);
        world_.addCollisionObject(&object);
        triggers_.push_back({&object, &body, offset});
    }

    static void carryTriggers(btDynamicsWorld* world, btScalar) {
        for (const CarriedTrigger& t : static_cast<BareRigs*>(world->getWorldUserInfo())->triggers_)
            t.object->setWorldTransform(t.body->getWorldTransform() * t.offset);
    }

    void addWheels(btRigidBody& chassis, const BodyData& data, const btTransform& toBody) {
        raycasters_.push_back(std::make_unique<RaycasterPastChassis>(world_, chassis));
        btRaycastVehicle::btVehicleTuning tuning;
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycasters_.back().get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const WheelData& w : data.wheels) {
            // Bullet's stiffness and damping are per unit of chassis mass.
            tuning.m_suspensionStiffness = w.springMaxForce / w.springLength / data.mass;
            tuning.m_suspensionDamping = w.damper / data.mass;
            tuning.m_suspensionCompression = w.damper / data.mass;
            tuning.m_maxSuspensionForce = w.springMaxForce;
            tuning.m_maxSuspensionTravelCm = w.springLength * 100.0f;
            tuning.m_frictionSlip = 1.0f;
            vehicle->addWheel(toBody * w.place, btVector3(0, -1, 0), btVector3(-1, 0, 0), w.springLength, w.radius,
                              tuning, false);
        }
        world_.addAction(vehicle.get());
        vehicles_.push_back(std::move(vehicle));
    }

    void addHinge(const HingeData& h) {
        btRigidBody& a = *bodies_[static_cast<std::size_t>(h.body)];
        btRigidBody& b = *bodies_[static_cast<std::size_t>(h.connected)];
        const btTransform& ta = a.getWorldTransform();
        const btTransform& tb = b.getWorldTransform();
        const btVector3 pivotA = ta.invXform(h.worldAnchor), pivotB = tb.invXform(h.worldAnchor);
        const btVector3 axisA = ta.getBasis().transpose() * h.worldAxis, axisB = tb.getBasis().transpose() * h.worldAxis;
        const btVector3 rollA = ta.getBasis().transpose() * h.worldRoll, rollB = tb.getBasis().transpose() * h.worldRoll;
        auto hinge = engine::HingeJoint::makeBulletJoint(a, {pivotA, axisA, rollA}, b, {pivotB, axisB, rollB}, h.pitchLimit,
                                                         h.rollLimit);
        world_.addConstraint(hinge.get(), true);
        hinges_.push_back(std::move(hinge));
    }

    float substep_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<btRigidBody*> bodies_;
    std::vector<CarriedTrigger> triggers_;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
    std::vector<std::unique_ptr<btTypedConstraint>> hinges_;
};

// The two worlds hold the same rig when every body rests at about the same height.
bool sameRest(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > kSameHeight) return false;
    return true;
}

template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Settles both worlds (the asleep case until they sleep, at most a minute), then steps them in
// turn; the iteration time is the engine's step, and the counters give both in microseconds,
// their ratio and the share of bodies asleep.
void stepAgainstBareBullet(benchmark::State& state, Rest rest) {
    const int rigs = static_cast<int>(state.range(0));
    EngineRigs game(rigs, rest);
    BareRigs bare(game.data(), rest, game.physicsConfig());
    const int settle = rest == Rest::Awake ? 50 : 3000;
    for (int i = 0; i < settle; ++i) {
        game.step();
        bare.step();
        if (rest == Rest::Asleep && game.asleep() == 1.0f && bare.asleep() == 1.0f) break;
    }
    if (!sameRest(game.heights(), bare.heights())) return state.SkipWithError("the worlds settled differently");
    double gameSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        const double g = secondsOf([&] { game.step(); });
        bareSeconds += secondsOf([&] { bare.step(); });
        gameSeconds += g;
        state.SetIterationTime(g);
    }
    if (!sameRest(game.heights(), bare.heights())) return state.SkipWithError("the worlds parted while measured");
    const auto steps = static_cast<double>(state.iterations());
    state.counters["rigs"] = rigs;
    state.counters["engine_us"] = gameSeconds / steps * 1e6;
    state.counters["bare_us"] = bareSeconds / steps * 1e6;
    state.counters["ratio"] = gameSeconds / bareSeconds;
    state.counters["asleep"] = game.asleep();
    state.counters["bare_asleep"] = bare.asleep();
}

void BM_AwakeRigAgainstBareBullet(benchmark::State& state) { stepAgainstBareBullet(state, Rest::Awake); }
void BM_ParkedRigAgainstBareBullet(benchmark::State& state) { stepAgainstBareBullet(state, Rest::Asleep); }
BENCHMARK(BM_AwakeRigAgainstBareBullet)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParkedRigAgainstBareBullet)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
