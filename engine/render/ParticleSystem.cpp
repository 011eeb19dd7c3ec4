/*
 * Simulates particles on the CPU: each update ages and moves the living ones, then emits new ones
 * from bursts and a steady rate. Every path that creates particles ends in spawn, which works from
 * a checked copy of the public fields, so odd values in them are replaced before use. Particles
 * are kept in world space or in the object's own space, and simulationToWorld gives the matrix
 * that takes them to the world. Random numbers come from one state per system, so the order of
 * draws decides the result.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/render/LiveComponents.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// Appends to a comma-separated list, for example "emissionRate -2 (using 0)", so one warning can
// name every bad field.
void noteFallback(const char* name, auto value, auto fallback, std::string& faults) {
    faults += fmt::format("{}{} {} (using {})", faults.empty() ? "" : ", ", name, value, fallback);
}

// value when it is finite and at least min; otherwise fallback, with a note in faults.
float checked(const char* name, float value, float min, float fallback, std::string& faults) {
    if (std::isfinite(value) && value >= min) return value;
    noteFallback(name, value, fallback, faults);
    return fallback;
}

// value when it is finite and above 0; otherwise fallback, with a note in faults.
float above(const char* name, float value, float fallback, std::string& faults) {
    if (std::isfinite(value) && value > 0.0f) return value;
    noteFallback(name, value, fallback, faults);
    return fallback;
}

} // namespace

void ParticleBurst::describeRecord(RecordBuilder<ParticleBurst>& b) { b.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count); }

void ParticleShape::describeRecord(RecordBuilder<ParticleShape>& b) {
    b.field("shapeType", &ParticleShape::shapeType).field("angle", &ParticleShape::angle).field("radius", &ParticleShape::radius);
}

void ParticleColorOverLifetime::describeRecord(RecordBuilder<ParticleColorOverLifetime>& b) {
    b.field("start", &ParticleColorOverLifetime::start).field("end", &ParticleColorOverLifetime::end);
}

void ParticleSizeOverLifetime::describeRecord(RecordBuilder<ParticleSizeOverLifetime>& b) {
    b.field("start", &ParticleSizeOverLifetime::start).field("end", &ParticleSizeOverLifetime::end);
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& b) {
    b.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSpeedSpread", &ParticleSystem::startSpeedSpread)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("startColorChoices", &ParticleSystem::startColorChoices)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("bursts", &ParticleSystem::bursts)
        .field("shape", &ParticleSystem::shape)
        .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("stopAction", &ParticleSystem::stopAction)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .property("particleCount", &ParticleSystem::particleCount)
        .property("isPlaying", &ParticleSystem::isPlaying)
        .operation("Play", &ParticleSystem::Play)
        .operation("Stop", &ParticleSystem::Stop)
        .operation("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::start() {
    if (playOnAwake) Play();
}

void ParticleSystem::onEnable() { LiveComponents<ParticleSystem>::add(*this); }

void ParticleSystem::onDisable() { LiveComponents<ParticleSystem>::remove(*this); }

std::vector<ParticleSystem*> ParticleSystem::allSystems() { return LiveComponents<ParticleSystem>::all(); }

void ParticleSystem::Play() {
    // played_ stays true after stopping. It tells a system that has finished from one that was not
    // started yet, which update must not destroy.
    playing_ = played_ = true;
    // Only the clock and the owed emission restart; particles already in the air carry on.
    cycleTime_ = 0.0f;
    emissionDebt_ = 0.0f;
}

// Ends emission only. Living particles go on ageing in update until their lifetimes run out.
void ParticleSystem::Stop() { playing_ = false; }

// Works without Play and leaves played_ alone, so emitting by hand does not by itself lead to the
// Destroy stop action.
void ParticleSystem::Emit(int32_t count) { spawn(transform().localToWorldMatrix(), count, settings()); }

void ParticleSystem::EmitAt(const glm::vec3& worldPosition, int32_t count) {
    glm::mat4 origin = transform().localToWorldMatrix();
    // The fourth column is the translation, so the particles start elsewhere but keep the object's
    // rotation and scale.
    origin[3] = glm::vec4(worldPosition, 1.0f);
    spawn(origin, count, settings());
}

void ParticleSystem::update() {
    const float seconds = Time::deltaTime();
    // Written as a negation so that a NaN step returns as well as a zero or negative one.
    if (!(seconds > 0.0f)) return;
    const Settings s = settings();
    // Ageing comes first, so particles born in this step are not moved or aged until the next one.
    age(seconds, s);
    if (playing_) emitOverTime(seconds, s);
    // Waits for the last particle to go, not just for emission to end.
    if (!playing_ && played_ && particles_.empty() && stopAction == ParticleStopAction::Destroy) Engine::current().destroy(sceneObject());
}

// Checks the fields afresh on each call, as they can change at any time, but logs only the first
// time something is wrong with this system.
ParticleSystem::Settings ParticleSystem::settings() {
    std::string faults;
    Settings s{};
    s.duration = above("duration", duration, kDefaultDuration, faults);
    s.startLifetime = above("startLifetime", startLifetime, kDefaultLifetime, faults);
    s.startSpeed = checked("startSpeed", startSpeed, -1e4f, kDefaultSpeed, faults);
    // Capped at 1 because spawn multiplies the speed by 1 minus up to this much; more would turn
    // some particles backwards.
    s.startSpeedSpread = std::min(checked("startSpeedSpread", startSpeedSpread, 0.0f, 0.0f, faults), 1.0f);
    s.startSize = checked("startSize", startSize, 0.0f, kDefaultSize, faults);
    s.gravityModifier = checked("gravityModifier", gravityModifier, -1e4f, 0.0f, faults);
    s.emissionRate = checked("emissionRate", emissionRate, 0.0f, 0.0f, faults);
    s.angle = std::min(checked("shape.angle", shape.angle, 0.0f, ParticleShape::kDefaultAngle, faults), 180.0f);
    s.radius = checked("shape.radius", shape.radius, 0.0f, ParticleShape::kDefaultRadius, faults);
    s.maxParticles = std::clamp(maxParticles, 0, kParticleLimit);
    if (s.maxParticles != maxParticles) noteFallback("maxParticles", maxParticles, s.maxParticles, faults);
    if (!faults.empty() && !faultsReported_) {
        Log::warning("ParticleSystem on '{}' cannot use {}", sceneObject().path(), faults);
        faultsReported_ = true;
    }
    return s;
}

void ParticleSystem::age(float seconds, const Settings& s) {
    const glm::vec3 worldDown(0.0f, -kGravity * s.gravityModifier, 0.0f);
    // In local space the pull is turned into the object's frame, so particles still fall towards
    // the world's down when the object is tilted. The w of 0 leaves the object's position out of
    // it.
    const glm::vec3 pull = simulationSpace == ParticleSimulationSpace::World
                               ? worldDown
                               : glm::vec3(glm::inverse(transform().localToWorldMatrix()) * glm::vec4(worldDown, 0.0f));
    // The dead go before the movement below, so no work is spent on them.
    std::erase_if(particles_, [seconds](Particle& p) {
        p.age += seconds;
        return p.age >= p.lifetime;
    });
    for (Particle& p : particles_) {
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, a pull of -10 over 0.1 s gives speed -1 and a move of -0.1.
        p.velocity += pull * seconds;
        p.position += p.velocity * seconds;
    }
}

void ParticleSystem::emitOverTime(float seconds, const Settings& s) {
    const float from = cycleTime_;
    const float to = cycleTime_ + seconds;
    const glm::mat4 origin = transform().localToWorldMatrix();
    // The start of the step counts and its end does not, so a burst at 0 goes off in the first
    // step after Play.
    for (const ParticleBurst& burst : bursts)
        if (burst.time >= from && burst.time < to) spawn(origin, burst.count, s);
    // Fractions carry over so that slow rates still emit. At 10 a second and steps of 0.25 s, 2.5
    // is owed: 2 are spawned and 0.5 is kept, and the next step owes 3.
    emissionDebt_ += s.emissionRate * seconds;
    // Limited before the cast, as a float too large for int32_t has no defined result.
    const auto due = static_cast<int32_t>(std::min(emissionDebt_, static_cast<float>(kParticleLimit)));
    emissionDebt_ -= static_cast<float>(due);
    // The debt is already paid here, so particles refused for lack of room are dropped, not
    // emitted later.
    spawn(origin, due, s);
    cycleTime_ = to;
    if (cycleTime_ < s.duration) return;
    // Keeps the overshoot instead of restarting at 0: with a duration of 2, a time of 2.1 becomes
    // 0.1.
    if (looping)
        cycleTime_ = std::fmod(cycleTime_, s.duration);
    else
        playing_ = false;
}

void ParticleSystem::spawn(const glm::mat4& origin, int32_t count, const Settings& s) {
    if (!seeded_) {
        // Seeded at the first spawn, so randomSeed must be set before then; later changes have no
        // effect. Equal seeds give equal sequences, and a seed of 0 starts from state 1.
        randomState_ = static_cast<uint32_t>(randomSeed) * 2654435761u + 1u;
        if (randomState_ == 0) randomState_ = 1; // xorshift stays at 0
        seeded_ = true;
    }
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    // In local space the origin is expressed relative to the object. For Emit this comes to the
    // identity; for EmitAt it keeps the offset to the requested point.
    const glm::mat4 toSimulation = world ? origin : glm::inverse(transform().localToWorldMatrix()) * origin;
    // Never negative, even when maxParticles was lowered below the number alive. A count of zero
    // or less spawns nothing.
    const int32_t room = std::max(s.maxParticles - particleCount(), 0);
    for (int32_t i = 0; i < std::min(count, room); ++i) {
        glm::vec3 start{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        if (shape.shapeType == ParticleShapeType::Sphere) {
            direction = randomUnitVector();
            // The cube root fills the ball evenly, where a plain random radius would crowd the
            // centre: a draw of 0.125 lands at half the radius.
            start = direction * (s.radius * std::cbrt(random01()));
        } else {
            const float turn = glm::two_pi<float>() * random01();
            // The square root spreads starts evenly over the disc's area: a draw of 0.25 gives
            // 0.5, half the radius, which encloses a quarter of the area.
            const float across = std::sqrt(random01());
            const glm::vec2 ring(std::cos(turn), std::sin(turn));
            start = glm::vec3(ring * (s.radius * across), 0.0f);
            // Those from the rim fly out at the whole angle, those from the centre straight on.
            const float tilt = glm::radians(s.angle) * (s.radius > 0.0f ? across : random01());
            // With an angle of 30 degrees and a start halfway out, the tilt is 15 degrees: about
            // 0.26 sideways and 0.97 forward. With no radius there is no rim to go by, so the tilt
            // is drawn at random.
            direction = glm::vec3(ring * std::sin(tilt), std::cos(tilt));
        }
        Particle p;
        p.position = glm::vec3(toSimulation * glm::vec4(start, 1.0f));
        // The spread only slows particles down: speed 10 with a spread of 0.4 gives speeds between
        // 6 and 10.
        const float speed = s.startSpeed * (1.0f - s.startSpeedSpread * random01());
        // The w of 0 leaves out translation, but the object's scale stays in and so stretches the
        // speed too.
        p.velocity = glm::vec3(toSimulation * glm::vec4(direction, 0.0f)) * speed;
        // A draw just below 1 times the number of choices can round up to that number, so the
        // index is held to the last entry.
        p.color = startColorChoices.empty()
                      ? startColor
                      : startColorChoices[std::min(static_cast<std::size_t>(random01() * static_cast<float>(startColorChoices.size())),
                                                   startColorChoices.size() - 1)];
        p.size = s.startSize;
        p.lifetime = s.startLifetime;
        particles_.push_back(p);
    }
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    return simulationSpace == ParticleSimulationSpace::World ? glm::mat4(1.0f) : transform().localToWorldMatrix();
}

glm::vec4 ParticleSystem::colorOf(const Particle& particle) const {
    // The share of its life the particle has used up. The division holds because settings() lets
    // only lifetimes above 0 through.
    const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
    return particle.color * glm::mix(colorOverLifetime.start, colorOverLifetime.end, t);
}

float ParticleSystem::sizeOf(const Particle& particle) const {
    const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
    const float factor = glm::mix(sizeOverLifetime.start, sizeOverLifetime.end, t);
    // A negative factor shrinks to nothing rather than turning the particle inside out, and one
    // that is not finite also gives 0.
    return std::isfinite(factor) ? particle.size * std::max(factor, 0.0f) : 0.0f;
}

float ParticleSystem::random01() {
    // xorshift32: small, and the same sequence on every platform.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
    // never reaches 1.
    return static_cast<float>(randomState_ >> 8) * (1.0f / 16777216.0f);
}

glm::vec3 ParticleSystem::randomUnitVector() {
    // Slices of equal height on a sphere have equal area, so an even height and an even turn
    // spread directions evenly.
    const float z = 2.0f * random01() - 1.0f;
    const float turn = glm::two_pi<float>() * random01();
    // The radius of the circle at height z, which makes the vector's length 1: a z of 0.6 gives
    // 0.8.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(turn), r * std::sin(turn), z};
}

} // namespace engine
