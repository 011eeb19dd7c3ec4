/*
 * Reads the physics settings from JSON and answers which layers collide. load hands the parsed
 * file to fromJson, which sends each known key to its reader; a reader returns an empty string on
 * success or the reason for refusal. The readers write straight into a local config, which is
 * thrown away at the first fault, so a caller gets all the settings or the plain defaults.
 */
#include "engine/physics/PhysicsConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

using Json = nlohmann::json;

// The type is tested first because get throws on a string. Reading 64 bits keeps 4294967297 from
// being cut down to layer 1.
bool isLayer(const Json& j) { return j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < 32; }

std::string readGravity(const Json& j, PhysicsConfig& out) {
    if (!j.is_array() || j.size() != 3) return "gravity: expected an array of 3 numbers";
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return "gravity: expected an array of 3 numbers";
        out.gravity[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    return {};
}

std::string readSubstep(const Json& j, PhysicsConfig& out) {
    if (!j.is_number()) return "substepSeconds: expected a number";
    const double seconds = j.get<double>();
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0.0) || seconds > PhysicsConfig::kLongestSubstep)
        return fmt::format("substepSeconds: {} is outside (0, {}]", seconds, PhysicsConfig::kLongestSubstep);
    out.substepSeconds = static_cast<float>(seconds);
    return {};
}

std::string readIgnoredPairs(const Json& j, PhysicsConfig& out) {
    if (!j.is_array()) return "ignoredLayerPairs: expected an array of [layer, layer] pairs";
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& pair = j[i];
        if (!pair.is_array() || pair.size() != 2 || !isLayer(pair[0]) || !isLayer(pair[1]))
            return fmt::format("ignoredLayerPairs[{}]: expected [layer, layer] with layers 0-31", i);
        out.setCollides(pair[0].get<int32_t>(), pair[1].get<int32_t>(), false);
    }
    return {};
}

} // namespace

PhysicsConfig PhysicsConfig::load(const std::filesystem::path& file, std::string& error) {
    error.clear();
    std::error_code ignored;
    // A missing file is not a fault: error stays empty and the caller has nothing to log.
    if (!std::filesystem::exists(file, ignored)) return {};
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions off, a syntax error comes back as a discarded value.
    const Json data = Json::parse(text, nullptr, false);
    if (!in || data.is_discarded()) {
        error = "not readable JSON";
        return {};
    }
    return fromJson(data, error);
}

PhysicsConfig PhysicsConfig::fromJson(const Json& data, std::string& error) {
    error.clear();
    if (!data.is_object()) {
        error = "expected a JSON object";
        return {};
    }
    PhysicsConfig config;
    for (const auto& [key, value] : data.items()) {
        if (key == "gravity") error = readGravity(value, config);
        else if (key == "substepSeconds") error = readSubstep(value, config);
        else if (key == "ignoredLayerPairs") error = readIgnoredPairs(value, config);
        else error = fmt::format("unknown key '{}' (gravity, substepSeconds, ignoredLayerPairs)", key);
        if (!error.empty()) return {};
    }
    return config;
}

bool PhysicsConfig::collides(int32_t a, int32_t b) const {
    // Also keeps the shift below 32 bits, past which its result is undefined.
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (masks_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsConfig::setCollides(int32_t a, int32_t b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    // Both masks change together, so collides(a, b) and collides(b, a) agree. Ignoring 8 and 9
    // clears bit 9 (0x200) in mask 8 and bit 8 (0x100) in mask 9.
    auto set = [collide](uint32_t& mask, int32_t bit) {
        const uint32_t flag = 1u << bit;
        mask = collide ? (mask | flag) : (mask & ~flag);
    };
    set(masks_[static_cast<std::size_t>(a)], b);
    set(masks_[static_cast<std::size_t>(b)], a);
}

uint32_t PhysicsConfig::collisionMask(int32_t layer) const {
    return layer >= 0 && layer < kLayers ? masks_[static_cast<std::size_t>(layer)] : 0u;
}

} // namespace engine
