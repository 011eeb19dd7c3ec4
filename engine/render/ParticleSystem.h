#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/EnumTraits.h"
#include "engine/scene/RecordCodec.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Where a system's particles live: in its object's space (they move with it) or the world's
// (they stay where they were emitted, as dust behind a moving wheel).
enum class ParticleSimulationSpace : int32_t { Local = 0, World = 1 };
enum class ParticleShapeType : int32_t { Cone = 0, Sphere = 1 };
// What happens once a stopped system's last particle is gone.
enum class ParticleStopAction : int32_t { None = 0, Destroy = 1 };

template <>
struct EnumTraits<ParticleSimulationSpace> {
    static constexpr std::string_view typeName = "ParticleSimulationSpace";
    static constexpr std::array<std::pair<std::string_view, ParticleSimulationSpace>, 2> values{{
        {"Local", ParticleSimulationSpace::Local},
        {"World", ParticleSimulationSpace::World},
    }};
};

template <>
struct EnumTraits<ParticleShapeType> {
    static constexpr std::string_view typeName = "ParticleShapeType";
    static constexpr std::array<std::pair<std::string_view, ParticleShapeType>, 2> values{{
        {"Cone", ParticleShapeType::Cone},
        {"Sphere", ParticleShapeType::Sphere},
    }};
};

template <>
struct EnumTraits<ParticleStopAction> {
    static constexpr std::string_view typeName = "ParticleStopAction";
    static constexpr std::array<std::pair<std::string_view, ParticleStopAction>, 2> values{{
        {"None", ParticleStopAction::None},
        {"Destroy", ParticleStopAction::Destroy},
    }};
};

// A burst of count particles at time seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int32_t count = 10;
    static void describeRecord(RecordBuilder<ParticleBurst>& b);
};

// Where particles start and which way they fly: a cone opening angle degrees around the
// object's +z from a disc of radius, or a ball of radius, outwards from its centre.
struct ParticleShape {
    static constexpr float kDefaultAngle = 25.0f;
    static constexpr float kDefaultRadius = 1.0f;

    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float angle = kDefaultAngle;
    float radius = kDefaultRadius;
    static void describeRecord(RecordBuilder<ParticleShape>& b);
};

// A colour (with alpha) that a particle's start colour is multiplied by, from start at its
// birth to end at the end of its life.
struct ParticleColorOverLifetime {
    glm::vec4 start{1.0f};
    glm::vec4 end{1.0f};
    static void describeRecord(RecordBuilder<ParticleColorOverLifetime>& b);
};

// A factor on a particle's start size, from start at its birth to end at the end of its life.
struct ParticleSizeOverLifetime {
    float start = 1.0f;
    float end = 1.0f;
    static void describeRecord(RecordBuilder<ParticleSizeOverLifetime>& b);
};

// Particles that fly, fall and fade: emitted at emissionRate a second and in bursts while the
// system plays, each living startLifetime seconds from the shape's start point along its
// direction at startSpeed, pulled down by gravityModifier times 9.81 m/s². The simulation runs
// in update on the frame clock with a random generator seeded by randomSeed, so a run repeats
// exactly (headless runs simulate too; nothing of it reaches the physics or the trace). The
// renderer draws them as round soft-edged spots facing the camera (EffectsRenderer).
// Values a simulation cannot use (a negative rate, a size that is not a number, a lifetime of
// 0) fall back to their defaults, said once in one log line.
class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f}; // in the simulation space
        glm::vec3 velocity{0.0f};
        glm::vec4 color{1.0f};    // the start colour
        float size = 1.0f;        // the start size
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    // The defaults, which a value the simulation cannot use falls back to.
    static constexpr float kDefaultDuration = 5.0f;
    static constexpr float kDefaultLifetime = 5.0f;
    static constexpr float kDefaultSpeed = 5.0f;
    static constexpr float kDefaultSize = 1.0f;

    float duration = kDefaultDuration; // seconds of one cycle
    bool looping = true;
    float startLifetime = kDefaultLifetime;
    float startSpeed = kDefaultSpeed;
    // 0: every particle starts at startSpeed; 0.5: each between half and all of it.
    float startSpeedSpread = 0.0f;
    float startSize = kDefaultSize;
    glm::vec4 startColor{1.0f};
    // When not empty, each particle takes one of these at random instead of startColor.
    std::vector<glm::vec4> startColorChoices;
    float gravityModifier = 0.0f;
    float emissionRate = 10.0f; // particles a second while playing
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleSizeOverLifetime sizeOverLifetime;
    int32_t maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool playOnAwake = true;
    ParticleStopAction stopAction = ParticleStopAction::None;
    int32_t randomSeed = 1;

    static constexpr float kGravity = 9.81f;
    static constexpr int32_t kParticleLimit = 100000;

    static void describe(TypeBuilder<ParticleSystem>& b);

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    // Starts a cycle from its beginning (bursts again); particles alive go on.
    void Play();
    // Emits no more; the particles alive live out their lives.
    void Stop();
    // count particles now from the shape, within maxParticles.
    void Emit(int32_t count);
    // The same from a point of the world instead of the object's place (the shape's
    // directions still turn with the object).
    void EmitAt(const glm::vec3& worldPosition, int32_t count);

    bool isPlaying() const { return playing_; }
    int32_t particleCount() const { return static_cast<int32_t>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }
    // From the simulation space to the world.
    glm::mat4 simulationToWorld() const;
    // A particle's colour and size now, over its life.
    glm::vec4 colorOf(const Particle& particle) const;
    float sizeOf(const Particle& particle) const;

    // The active and enabled systems, in the order they were enabled.
    static std::vector<ParticleSystem*> allSystems();

private:
    // The fields as the simulation uses them: a value it cannot use replaced by its default.
    struct Settings {
        float duration;
        float startLifetime;
        float startSpeed;
        float startSpeedSpread;
        float startSize;
        float gravityModifier;
        float emissionRate;
        float angle;
        float radius;
        int32_t maxParticles;
    };
    Settings settings();
    void age(float seconds, const Settings& s);
    void emitOverTime(float seconds, const Settings& s);
    void spawn(const glm::mat4& origin, int32_t count, const Settings& s);
    float random01();
    glm::vec3 randomUnitVector();

    std::vector<Particle> particles_;
    uint32_t randomState_ = 1;
    bool seeded_ = false;
    bool playing_ = false;
    bool played_ = false;
    bool faultsReported_ = false;
    float cycleTime_ = 0.0f;
    float emissionDebt_ = 0.0f;
};

} // namespace engine
