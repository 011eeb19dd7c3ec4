#pragma once

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// The physics settings of a game, kept in content/config/physics.json:
//   {"gravity": [0, -9.81, 0], "substepSeconds": 0.005, "ignoredLayerPairs": [[8, 9]]}
// Every key is optional. Layers 0-31 collide with each other unless a pair is listed.
class PhysicsConfig {
public:
    static constexpr int32_t kLayers = 32;
    // Longer substeps give up what they are for (no tunnelling, no sinking after drops).
    static constexpr float kLongestSubstep = 0.02f;

    // The defaults when the file is absent. A file that cannot be read or holds a wrong
    // value also gives the defaults, with the reason in error.
    static PhysicsConfig load(const std::filesystem::path& file, std::string& error);
    // Settings from parsed JSON; on a fault, the defaults and the reason in error.
    static PhysicsConfig fromJson(const nlohmann::json& data, std::string& error);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Bullet's step inside one fixed step of the game, in seconds.
    float substepSeconds = 0.005f;

    bool collides(int32_t a, int32_t b) const;
    void setCollides(int32_t a, int32_t b, bool collide);
    // Bit i set: layer i collides with this layer.
    uint32_t collisionMask(int32_t layer) const;

private:
    std::array<uint32_t, kLayers> masks_{fullMasks()};
    static constexpr std::array<uint32_t, kLayers> fullMasks() {
        std::array<uint32_t, kLayers> masks{};
        masks.fill(0xFFFFFFFFu);
        return masks;
    }
};

} // namespace engine
