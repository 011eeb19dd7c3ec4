/*
 * Keeps a Bullet world in step with the scene's bodies, colliders and hinges. Adding a component
 * only lists it; flush later builds what is new or dirty, in the order colliders, bodies, joints.
 * A fixed step runs beforePhysicsStep (rebuild, take in moved transforms), physicsStep (substeps,
 * each calling back into prepareSubstep for forces and actions), then afterPhysicsStep (write
 * poses, report contacts). A registered collider waits in homeless_ until it settles in statics_
 * or in the solids or triggers of its body. While stepping_ is set, flush changes nothing.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/loop/CallbackGuard.h"
#include "engine/loop/Engine.h"
#include "engine/physics/BodyBuilder.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsAction.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/RayFilter.h"
#include "engine/physics/RayTest.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

using bullet::isFinite;
using bullet::toBt;
using bullet::toGlm;

namespace {

// Friction and bounciness of a new contact point: the averages of the two colliders'.
bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                      const btCollisionObjectWrapper* b, int, int indexB) {
    const Collider* first = Collider::fromBullet(*a->getCollisionObject(), indexA);
    const Collider* second = Collider::fromBullet(*b->getCollisionObject(), indexB);
    // Friction 0.2 against 0.8 gives 0.5. When either side has no Collider, the values Bullet
    // combined itself stay.
    if (first && second) {
        point.m_combinedFriction = 0.5f * (first->friction() + second->friction());
        point.m_combinedRestitution = 0.5f * (first->bounciness() + second->bounciness());
    }
    return true;
}

// The distance from origin to the farthest corner of the box [low, high].
float farthestCorner(glm::vec3 origin, glm::vec3 low, glm::vec3 high) {
    // Per axis the farther side counts: from x = 0, a box from -3 to 1 gives 3.
    const glm::vec3 far = glm::max(glm::abs(low - origin), glm::abs(high - origin));
    return glm::length(far);
}

bool isSensiblePose(glm::vec3 position, glm::quat rotation) {
    return isFinite(rotation) && bullet::isWithin(position, PhysicsLimits::kFarthestPosition);
}

// A body thrown out by a force, a mass or a size that makes no sense. Bullet itself stops
// simulating a moving body whose box has grown absurd ("Overflow in AABB").
bool ranOutOfRange(const btRigidBody& body) {
    // The finite tests are needed beside the limits: a comparison with NaN is false, so a broken
    // body would pass the length checks alone.
    return body.getActivationState() == DISABLE_SIMULATION || !isFinite(body.getWorldTransform()) ||
           !isFinite(body.getLinearVelocity()) || !isFinite(body.getAngularVelocity()) ||
           body.getWorldTransform().getOrigin().length() >= PhysicsLimits::kFarthestPosition ||
           body.getLinearVelocity().length() >= PhysicsLimits::kFastestSpeed ||
           body.getAngularVelocity().length() >= PhysicsLimits::kFastestSpeed;
}

// Exact comparison works because the last pose is read back from the transform after it is
// written, so rounding inside the transform does not look like a move.
bool moved(const Transform& t, glm::vec3 lastPosition, glm::quat lastRotation) {
    return t.position() != lastPosition || t.rotation() != lastRotation;
}

std::string pathOf(const Ref<SceneObject>& object) { return object ? object->path() : std::string(); }

} // namespace

// The tracker must exist first, since restartBullet clears it. The contact callback is one global
// for all of Bullet, so the destructor takes it back only if it is still this one.
PhysicsWorld::PhysicsWorld() : contacts_(std::make_unique<ContactTracker>()) {
    restartBullet();
    gContactAddedCallback = combineMaterials;
}

PhysicsWorld::~PhysicsWorld() {
    if (gContactAddedCallback == combineMaterials) gContactAddedCallback = nullptr;
}

PhysicsWorld* PhysicsWorld::find() { return Engine::running() ? Engine::current().get<PhysicsWorld>() : nullptr; }

void PhysicsWorld::start() {
    const auto file = Engine::current().config().contentDir / "config" / "physics.json";
    std::string error;
    const PhysicsConfig config = PhysicsConfig::load(file, error);
    if (!error.empty()) Log::error("physics settings {}: {}; the defaults apply", file.string(), error);
    configure(config);
}

// Joints go first because they hold on to bodies. Removing a body sends its colliders to
// homeless_, so that list is emptied last. Each remove takes its entry out of the list, which is
// what ends the loops.
void PhysicsWorld::shutdown() {
    while (!joints_.empty()) remove(*joints_.back());
    while (!bodies_.empty()) remove(*bodies_.back());
    while (!statics_.empty()) remove(*statics_.back());
    while (!homeless_.empty()) remove(*homeless_.back());
    actions_.clear();
}

// Drops the whole Bullet world and builds an empty one with the current gravity. Collider ids
// start again at 1, so a scene loaded afterwards gets the same ids, and with them the same build
// order, as in a fresh world.
void PhysicsWorld::restartBullet() {
    bullet_ = std::make_unique<BulletWorld>();
    btDiscreteDynamicsWorld& world = bullet_->world();
    world.setGravity(toBt(config_.gravity));
    // true asks for the call before each tick, not after it; this comes back to beforeSubstep as
    // the world's user info.
    world.setInternalTickCallback(&PhysicsWorld::beforeSubstep, this, true);
    // Static objects move only when game code moves them; their boxes are updated then.
    world.setForceUpdateAllAabbs(false);
    // Pushing bodies out of each other must not make them bounce: always correct
    // penetration apart from the velocities.
    world.getSolverInfo().m_splitImpulse = 1;
    // Bullet counts penetration as a negative distance and splits off only what lies below this
    // threshold, so zero covers shallow overlaps as well as deep ones.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    contacts_->clear();
    nextColliderId_ = 1;
    stepped_ = false;
}

void PhysicsWorld::configure(const PhysicsConfig& config) {
    config_ = config;
    gravity(config.gravity);
    refilterAll();
}

void PhysicsWorld::gravity(glm::vec3 metresPerSecondSquared) {
    if (!isFinite(metresPerSecondSquared)) return Log::error("physics: refused a gravity that is not finite");
    config_.gravity = metresPerSecondSquared;
    bullet_->world().setGravity(toBt(metresPerSecondSquared));
    // Bodies outside Bullet are passed over: buildBody is given config_, which already holds the
    // new gravity, when they enter.
    for (Rigidbody* body : bodies_)
        if (body->bulletBody()) BodyBuilder::applyGravity(*body, metresPerSecondSquared);
}

void PhysicsWorld::substepSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f || seconds > PhysicsConfig::kLongestSubstep)
        return Log::error("physics: refused a substep of {} s (it must be above 0 and at most {} s)", seconds,
                          PhysicsConfig::kLongestSubstep);
    config_.substepSeconds = seconds;
}

void PhysicsWorld::ignoreLayerCollision(int32_t a, int32_t b, bool ignore) {
    if (a < 0 || a >= PhysicsConfig::kLayers || b < 0 || b >= PhysicsConfig::kLayers)
        return Log::error("physics: ignoreLayerCollision({}, {}) names a layer outside 0-31", a, b);
    // Nothing to do when the pair already stands as asked; this saves rebuilding every body and
    // static collider.
    if (config_.collides(a, b) == !ignore) return;
    config_.setCollides(a, b, !ignore);
    refilterAll();
}

// Puts new layer masks into effect by having everything enter Bullet again at the next flush:
// bodies are marked dirty, static colliders go back to homeless_. The loop runs over a copy
// because detachFromHome erases from statics_.
void PhysicsWorld::refilterAll() {
    for (Rigidbody* body : bodies_) body->markDirty();
    for (Collider* collider : std::vector<Collider*>(statics_)) {
        detachFromHome(*collider);
        homeless_.push_back(collider);
    }
}

// ---- entering and leaving -------------------------------------------------------------

void PhysicsWorld::add(Rigidbody& body) {
    if (body.state_.registered) return;
    body.state_.registered = true;
    body.state_.dirty = true;
    bodies_.push_back(&body);
    // Colliders already placed, as statics or under a body higher up, may now belong to this one;
    // settleColliders looks at them all again.
    rehome_ = true;
}

void PhysicsWorld::remove(Rigidbody& body) {
    auto& s = body.state_;
    if (!s.registered) return;
    // Before the body goes, since a Bullet constraint refers to both its bodies. The colliders
    // outlive the body: they wait in homeless_, and the next flush gives them to a registered body
    // further up or makes them static.
    releaseJointsOf(body);
    BodyBuilder::removeBody(body, bullet_->world());
    for (Collider* trigger : s.triggers) {
        trigger->state_.object.reset();
        trigger->state_.body = nullptr;
        homeless_.push_back(trigger);
    }
    for (Collider* solid : s.solids) {
        solid->state_.body = nullptr;
        homeless_.push_back(solid);
    }
    s.triggers.clear();
    s.solids.clear();
    s.parts.clear();
    s.registered = false;
    s.hasForces = false;
    s.force = s.torque = glm::vec3(0.0f);
    std::erase(bodies_, &body);
    restartWhenEmpty();
}

void PhysicsWorld::add(Collider& collider) {
    auto& s = collider.state_;
    if (s.registered) return;
    s.registered = true;
    // The id records the order of entry, by which settleColliders sorts. The collider reaches
    // Bullet only at the next flush.
    s.id = nextColliderId_++;
    homeless_.push_back(&collider);
}

void PhysicsWorld::remove(Collider& collider) {
    if (!collider.state_.registered) return;
    detachFromHome(collider);
    contacts_->forget(collider);
    // Only after detachFromHome: for a solid, that has moved the shape to its body's
    // retiredShapes, so nothing the body may still point at is freed here.
    collider.state_.shape.reset();
    collider.state_.registered = false;
    restartWhenEmpty();
}

void PhysicsWorld::add(HingeJoint& joint) {
    if (joint.state_.registered) return;
    joint.state_.registered = true;
    joint.state_.dirty = true;
    joints_.push_back(&joint);
}

void PhysicsWorld::remove(HingeJoint& joint) {
    if (!joint.state_.registered) return;
    // Taken out at once and not at the next flush, so the bodies are free straight away.
    joint.removeFromBullet(bullet_->world());
    joint.state_.registered = false;
    std::erase(joints_, &joint);
}

void PhysicsWorld::addAction(PhysicsAction& action) {
    if (findAction(action) != actions_.end()) return;
    // Found once here, so that a failure names the action's object without a lookup per call.
    actions_.push_back({&action, dynamic_cast<const Component*>(&action)});
}

void PhysicsWorld::removeAction(PhysicsAction& action) {
    if (auto it = findAction(action); it != actions_.end()) actions_.erase(it);
}

std::vector<PhysicsWorld::ActionEntry>::iterator PhysicsWorld::findAction(const PhysicsAction& action) {
    return std::find_if(actions_.begin(), actions_.end(), [&](const ActionEntry& e) { return e.action == &action; });
}

template <class F>
void PhysicsWorld::runActions(const char* callback, F&& call) {
    // By index: an action that removes one breaks no iterator.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        ActionEntry& entry = actions_[i];
        if (entry.failed) continue;
        // Kept apart from entry, which may dangle once the call returns, because the action can
        // change the list. That is also why a failure is marked only if this slot still holds the
        // same action: if the first of two removes itself and throws, slot 0 now belongs to the
        // second.
        PhysicsAction& action = *entry.action;
        const auto run = [&] { call(action); };
        const bool ok = entry.component ? CallbackGuard::run(*entry.component, callback, run)
                                        : CallbackGuard::run(systemName(), callback, run);
        // Half done, it would act on a substep it did not prepare: it sits out the rest of the step.
        if (!ok && i < actions_.size() && actions_[i].action == &action) actions_[i].failed = true;
    }
}

// Walks up from the collider's own object and takes the nearest registered body. An unregistered
// body is passed over, so its colliders go to the next one above; null means the collider is
// static.
Rigidbody* PhysicsWorld::homeOf(const Collider& collider) const {
    for (const SceneObject* o = &collider.sceneObject(); o; o = o->parent())
        if (Rigidbody* body = o->getComponent<Rigidbody>(); body && body->state_.registered) return body;
    return nullptr;
}

// Takes the collider out of whichever list holds it and undoes what that place built in Bullet. It
// is then in no list, so a caller that wants it back in the world must push it to homeless_.
void PhysicsWorld::detachFromHome(Collider& collider) {
    auto& s = collider.state_;
    if (Rigidbody* body = s.body) {
        auto& b = body->state_;
        // The list it entered tells its kind: isTrigger may have changed since.
        if (std::erase(b.triggers, &collider)) {
            if (s.object && b.inBullet) bullet_->world().removeCollisionObject(s.object.get());
            s.object.reset();
        } else {
            std::erase(b.solids, &collider);
            // The body's shape may still point at this one until the body is rebuilt.
            if (s.shape) b.retiredShapes.push_back(std::move(s.shape));
            body->markDirty();
        }
        s.body = nullptr;
    } else if (std::erase(statics_, &collider)) {
        BodyBuilder::removeStatic(collider, bullet_->world());
    }
    std::erase(homeless_, &collider);
}

void PhysicsWorld::releaseJointsOf(const Rigidbody& body) {
    for (HingeJoint* joint : joints_) {
        // Compares the bodies the Bullet hinge was built for, not the connected body set now,
        // which may have changed since. The joint stays listed and dirty, so a later flush can
        // build it again.
        if (joint->state_.ownBody != &body && joint->state_.connected != &body) continue;
        joint->removeFromBullet(bullet_->world());
        joint->state_.dirty = true;
    }
}

// ---- bringing the world up to date ----------------------------------------------------

void PhysicsWorld::flush() {
    // Actions cast rays in the middle of a substep, and raycast calls flush; the world must not
    // change under Bullet then.
    if (stepping_) return;
    // The order matters: settling colliders marks bodies dirty, and rebuilding a body releases its
    // joints, which can be built again only once the body is there.
    settleColliders();
    rebuildBodies();
    rebuildJoints();
}

bool PhysicsWorld::empty() const { return bodies_.empty() && statics_.empty() && homeless_.empty(); }

void PhysicsWorld::restartWhenEmpty() {
    // Bullet repeats itself only when built the same way from scratch: a world that emptied
    // (its scene was unloaded) starts afresh before the next scene's bodies enter.
    if (stepped_ && empty()) restartBullet();
}

void PhysicsWorld::settleColliders() {
    if (rehome_) {
        rehome_ = false;
        // A copy of all placed colliders, since detachFromHome changes the very lists it is
        // gathered from. Only those whose nearest body is now a different one move.
        std::vector<Collider*> placed(statics_);
        for (Rigidbody* body : bodies_) {
            placed.insert(placed.end(), body->state_.solids.begin(), body->state_.solids.end());
            placed.insert(placed.end(), body->state_.triggers.begin(), body->state_.triggers.end());
        }
        for (Collider* collider : placed) {
            if (homeOf(*collider) == collider->state_.body) continue;
            detachFromHome(*collider);
            homeless_.push_back(collider);
        }
    }
    // In order of entry, so the same scene always builds the same Bullet world.
    std::sort(homeless_.begin(), homeless_.end(),
              [](const Collider* a, const Collider* b) { return a->state_.id < b->state_.id; });
    for (Collider* collider : homeless_) {
        if (Rigidbody* body = homeOf(*collider)) {
            auto& list = collider->isTrigger_ ? body->state_.triggers : body->state_.solids;
            const auto at = std::upper_bound(list.begin(), list.end(), collider, [](const Collider* a, const Collider* b) {
                return a->state_.id < b->state_.id;
            });
            // Keeps the list sorted by id whenever a collider joins: 3 goes between 2 and 5. A
            // body thus gets its parts in the same order however its colliders came to it.
            list.insert(at, collider);
            collider->state_.body = body;
            body->markDirty();
        } else {
            buildStatic(*collider);
        }
    }
    homeless_.clear();
}

void PhysicsWorld::rebuildBodies() {
    for (Rigidbody* body : bodies_) {
        if (!body->state_.dirty) continue;
        // The joints refer to the Bullet body that is about to be replaced; rebuildJoints restores
        // them afterwards.
        releaseJointsOf(*body);
        if (BodyBuilder::buildBody(*body, bullet_->world(), config_)) body->state_.outOfRangeLogged = false;
        else switchOff(*body, fmt::format("its shape reaches past {} m (a size, scale or place far too large?)",
                                          PhysicsLimits::kFarthestPosition));
    }
}

void PhysicsWorld::buildStatic(Collider& collider) {
    // Listed even when the build fails, so that markRebuilds can find it and try again once it
    // moves or changes layer.
    statics_.push_back(&collider);
    // Left out, it stays listed until it changes, is moved, or is switched off and on.
    bool& logged = collider.state_.outOfRangeLogged;
    if (BodyBuilder::buildStatic(collider, bullet_->world(), config_)) {
        logged = false;
        return;
    }
    // Moved again and again, it is told of once until it enters.
    if (std::exchange(logged, true)) return;
    Log::error("{} '{}': its shape reaches past {} m (a size, scale or place far too large?); it was left out of the "
               "world",
               collider.typeName(), collider.sceneObject().path(), PhysicsLimits::kFarthestPosition);
}

void PhysicsWorld::switchOff(Rigidbody& body, std::string_view why) {
    // Told once until it simulates again, however often game code moves it meanwhile.
    if (!std::exchange(body.state_.outOfRangeLogged, true))
        Log::error("Rigidbody '{}': {}; it stays out of the simulation until it is moved or it or one of its colliders "
                   "changes",
                   body.sceneObject().path(), why);
    releaseJointsOf(body);
    BodyBuilder::removeBody(body, bullet_->world());
    body.state_.velocity = body.state_.angularVelocity = glm::vec3(0.0f);
    // The body stays in bodies_ but is no longer dirty, so rebuildBodies does not try and fail at
    // every flush. markRebuilds marks it again when its transform or a layer changes.
    body.state_.dirty = false;
}

void PhysicsWorld::rebuildJoints() {
    for (HingeJoint* joint : joints_)
        if (joint->needsRebuild()) joint->build(bullet_->world());
}

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::beforePhysicsStep(float) {
    // An action that threw in the last fixed step gets a new chance in this one.
    for (ActionEntry& entry : actions_) entry.failed = false;
    // Marks first, so that flush rebuilds in this same step; transforms are followed last, when
    // the objects they move have been built.
    markRebuilds();
    flush();
    followTransforms();
}

void PhysicsWorld::markRebuilds() {
    for (Rigidbody* body : bodies_) {
        const auto& s = body->state_;
        // Layers are polled here once per fixed step. Each trigger is compared by its own layer,
        // which may differ from the body's.
        bool changed = body->sceneObject().layer() != s.layer;
        for (const Collider* trigger : s.triggers)
            changed = changed || trigger->sceneObject().layer() != trigger->state_.layer;
        // Switched off for being out of range: moved by game code, it tries again.
        if (!s.inBullet && !s.dirty) changed = changed || moved(body->transform(), s.lastPosition, s.lastRotation);
        if (changed) body->markDirty();
    }
    for (Collider* collider : std::vector<Collider*>(statics_)) {
        const auto& s = collider->state_;
        const bool leftOutAndMoved = !s.object && moved(collider->transform(), s.lastPosition, s.lastRotation);
        if (collider->sceneObject().layer() == s.layer && !leftOutAndMoved) continue;
        detachFromHome(*collider);
        homeless_.push_back(collider);
    }
}

void PhysicsWorld::followTransforms() {
    for (Rigidbody* body : bodies_)
        if (body->state_.inBullet) followTransform(*body);
    for (Collider* collider : statics_) followTransform(*collider);
}

void PhysicsWorld::followTransform(Rigidbody& body) {
    auto& s = body.state_;
    Transform& t = body.transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    if (position == s.lastPosition && rotation == s.lastRotation) return;
    // A bad pose never reaches Bullet: the transform takes the body's pose back, and the lines at
    // the end store that as the last one seen.
    if (!isSensiblePose(position, rotation)) {
        body.refuse("a transform that is not finite or is out of range; it was put back where the body is");
        t.position(body.position());
        t.rotation(body.rotation());
    } else if (body.isKinematic_) {
        // Not moved at once. The start is noted here, the new transform becomes the target through
        // lastPosition below, and moveKinematicBodies covers the way over the substeps.
        s.moving = true;
        s.moveFromPosition = body.position();
        s.moveFromRotation = body.rotation();
    } else {
        // Bullet places a body by its centre of mass, so the object's pose is converted first. The
        // body jumps there and keeps its velocity; without activate a sleeping one would stay
        // asleep in its new place, even in mid-air.
        glm::vec3 centre{0.0f};
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        body.bodyPose(position, rotation, centre, turn);
        s.body->setCenterOfMassTransform(toBt(centre, turn));
        s.body->setInterpolationWorldTransform(toBt(centre, turn));
        s.body->activate(true);
    }
    s.lastPosition = t.position();
    s.lastRotation = t.rotation();
}

void PhysicsWorld::followTransform(Collider& collider) {
    auto& s = collider.state_;
    if (!s.object) return; // left out of the world
    Transform& t = collider.transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    if (position == s.lastPosition && rotation == s.lastRotation) return;
    if (isSensiblePose(position, rotation)) return BodyBuilder::moveStatic(collider, bullet_->world());
    collider.refuse("a transform that is not finite or is out of range; it was put back");
    t.position(s.lastPosition);
    t.rotation(s.lastRotation);
}

void PhysicsWorld::physicsStep(float seconds) {
    if (bodies_.empty() || !(seconds > 0.0f)) return;
    // Rounded to whole substeps that fill the step exactly: 1/60 s at 0.005 s is 3.33, so 3
    // substeps of about 0.0056 s. A step shorter than half a substep still gets one.
    const int substeps = std::max(1, static_cast<int>(std::lround(seconds / config_.substepSeconds)));
    const float substep = seconds / static_cast<float>(substeps);
    contacts_->beginStep();
    // Noted before the substeps: a body that falls asleep during them has still moved, and
    // writeTransforms must write its final pose.
    for (Rigidbody* body : bodies_) body->state_.awake = body->bulletBody() && body->state_.body->isActive();
    // Nothing may enter or leave the world while Bullet steps, however the step ends.
    stepping_ = true;
    // If stepping_ stayed set after an exception, flush would do nothing from then on.
    try {
        for (int i = 0; i < substeps; ++i) runSubstep(i, substeps, substep);
    } catch (...) {
        stepping_ = false;
        throw;
    }
    stepping_ = false;
    stepped_ = true;
    // Only now that stepping_ is clear, because this takes bodies out of the world.
    switchOffRunaways();
}

void PhysicsWorld::runSubstep(int index, int substeps, float seconds) {
    moveKinematicBodies(index, substeps);
    for (Rigidbody* body : bodies_)
        if (const btRigidBody* b = body->bulletBody()) body->state_.velocityBefore = toGlm(b->getLinearVelocity());
    // With 0 as the substep limit Bullet takes exactly one tick of the given length and neither
    // saves up time nor interpolates. The splitting is done in physicsStep.
    bullet_->world().stepSimulation(seconds, 0, seconds);
    contacts_->scan(bullet_->dispatcher());
}

void PhysicsWorld::moveKinematicBodies(int substep, int substeps) {
    // Four substeps give 0.25, 0.5, 0.75 and 1, so the last one lands on the target pose.
    const float share = static_cast<float>(substep + 1) / static_cast<float>(substeps);
    for (Rigidbody* body : bodies_) {
        auto& s = body->state_;
        if (!s.moving || !s.inBullet) continue;
        const glm::vec3 position = glm::mix(s.moveFromPosition, s.lastPosition, share);
        const glm::quat rotation = glm::slerp(s.moveFromRotation, s.lastRotation, share);
        glm::vec3 centre{0.0f};
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        body->bodyPose(position, rotation, centre, turn);
        // Bullet works the body's velocity out from this move, so it pushes what it meets.
        s.body->setWorldTransform(toBt(centre, turn));
    }
}

void PhysicsWorld::beforeSubstep(btDynamicsWorld* world, float seconds) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->prepareSubstep(seconds);
}

void PhysicsWorld::prepareSubstep(float seconds) {
    for (Rigidbody* body : bodies_) {
        auto& s = body->state_;
        if (!s.inBullet) continue;
        // Applied again in every substep because Bullet clears its forces at the end of
        // stepSimulation. The sums stay until writeTransforms, so a force acts over the whole
        // fixed step.
        if (s.hasForces && !body->isKinematic_) {
            s.body->applyCentralForce(toBt(s.force));
            s.body->applyTorque(toBt(s.torque));
        }
        // Triggers are separate collision objects and do not follow the body by themselves. Their
        // pose is the body's times a fixed offset: with the body unturned at x = 10, an offset of
        // 2 puts the trigger at 12.
        for (Collider* trigger : s.triggers)
            trigger->state_.object->setWorldTransform(
                s.body->getWorldTransform() * toBt(trigger->state_.offsetPosition, trigger->state_.offsetRotation));
    }
    for (HingeJoint* joint : joints_) joint->carryPinForce(seconds);
    runActions("beginSubstep", [seconds](PhysicsAction& a) { a.beginSubstep(seconds); });
    for (int pass = 0; pass < PhysicsAction::kSolverPasses; ++pass)
        runActions("solveSubstep", [seconds](PhysicsAction& a) { a.solveSubstep(seconds); });
    runActions("endSubstep", [seconds](PhysicsAction& a) { a.endSubstep(seconds); });
}

void PhysicsWorld::switchOffRunaways() {
    // switchOff leaves bodies_ as it is, so the loop may go on; the body only leaves Bullet.
    for (Rigidbody* body : bodies_)
        if (body->state_.inBullet && ranOutOfRange(*body->state_.body))
            switchOff(*body, "its simulation ran out of range (a force, mass or size far too large?)");
}

void PhysicsWorld::afterPhysicsStep(float) {
    // Poses first, so that afterStep and the contact callbacks see where the bodies are now.
    writeTransforms();
    runActions("afterStep", [](PhysicsAction& a) { a.afterStep(); });
    report();
}

void PhysicsWorld::writeTransforms() {
    for (Rigidbody* body : bodies_) {
        auto& s = body->state_;
        // The forces and the kinematic move were for this step only. They are dropped before the
        // test below, so a body outside Bullet does not pile them up.
        s.hasForces = false;
        s.force = s.torque = glm::vec3(0.0f);
        s.moving = false;
        // A kinematic body is led by its transform, so nothing is written back. A body asleep for
        // the whole step has not moved.
        if (!s.inBullet || body->isKinematic_ || !(s.awake || s.body->isActive())) continue;
        Transform& t = body->transform();
        t.position(body->position());
        t.rotation(body->rotation());
        // Read back, so that the next step sees no move where there was none.
        s.lastPosition = t.position();
        s.lastRotation = t.rotation();
    }
}

void PhysicsWorld::report() {
    // Both lists are taken out of the tracker, and all entries traced, before the first callback
    // runs, so game code cannot disturb what is still to be reported.
    const auto triggers = contacts_->takeTriggers();
    const auto collisions = contacts_->takeCollisions();
    if (triggers.empty() && collisions.empty()) return;
    Trace& trace = Engine::current().trace();
    for (const auto& entry : triggers)
        trace.record("trigger_enter", {{"a", pathOf(entry.a.collider)}, {"b", pathOf(entry.b.collider)}});
    for (const auto& entry : collisions)
        trace.record("collision_enter", {{"a", pathOf(entry.a.collider)},
                                         {"b", pathOf(entry.b.collider)},
                                         {"relativeSpeed", glm::length(entry.relativeVelocity)}});
    ContactDispatch::triggers(triggers);
    ContactDispatch::collisions(collisions);
}

// ---- ray casts ------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, const RaycastOptions& options) {
    const float length = glm::length(direction);
    // The negated comparison refuses a zero length as well as NaN. A negative maxDistance is no
    // error; it ends below with no hit.
    if (!isFinite(origin) || !isFinite(direction) || !(length > 0.0f) || std::isnan(options.maxDistance)) {
        Log::error("physics: refused a ray cast from or along a vector that is zero or not finite");
        return std::nullopt;
    }
    // Lets the ray meet components added since the last step. Transforms moved since then are not
    // followed here but in beforePhysicsStep.
    flush();
    const glm::vec3 unit = direction / length;
    float reach = options.maxDistance;
    // Bullet needs an end point, so an endless ray stops 1 m past the farthest corner of the box
    // around everything. From the centre of a box reaching 3 m, 4 m and 0 m along the axes that
    // corner is 5 m away, and reach becomes 6.
    if (std::isinf(reach)) {
        btVector3 low;
        btVector3 high;
        bullet_->world().getBroadphase()->getBroadphaseAabb(low, high);
        reach = farthestCorner(origin, toGlm(low), toGlm(high)) + 1.0f;
    }
    if (!(reach > 0.0f)) return std::nullopt;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + unit * reach);
    RayFilter filter(from, to, options);
    RayTest(from, to, filter).run(bullet_->world());
    if (!filter.hasHit() || !filter.hit()) return std::nullopt;
    RaycastHit hit;
    hit.point = toGlm(filter.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(filter.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the ray, and the direction was made a unit vector, so
    // this is in metres: 0.25 of a 40 m reach is 10 m.
    hit.distance = filter.m_closestHitFraction * reach;
    hit.collider = filter.hit();
    hit.rigidbody = filter.hit()->attachedRigidbody();
    return hit;
}

} // namespace engine
