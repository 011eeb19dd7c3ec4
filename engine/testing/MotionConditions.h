#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class Engine;

// Scenario conditions on where things are and how they move (docs/scenarios.md):
//   "near":    {"object": "Van_01", "to": "Track/Finish" or [x, y, z], "within": 3}
//   "speed":   {"object": "Van_01", "above": 10, "below": 30}  (metres a second, either bound)
//   "upright": {"Van_01": true}  (its up axis within 45 degrees of the world's)
// Each check says what is wrong with the condition's JSON; each test why it does not hold,
// or empty when it does.
struct MotionConditions {
    static std::string checkNear(Engine& engine, const nlohmann::json& spec);
    static std::string testNear(Engine& engine, const nlohmann::json& spec);
    static std::string checkSpeed(Engine& engine, const nlohmann::json& spec);
    static std::string testSpeed(Engine& engine, const nlohmann::json& spec);
    static std::string checkUpright(Engine& engine, const nlohmann::json& spec);
    static std::string testUpright(Engine& engine, const nlohmann::json& spec);
};

} // namespace engine
