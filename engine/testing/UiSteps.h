#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

class Engine;
class ScenarioRunner;

// Adds the UI verbs to runner (docs/scenarios.md):
//   {"click": "Canvas/Menu/Play"}                      clicks an active, interactable button or toggle
//   {"slide": "Canvas/Settings/Music", "value": 0.3}   sets an active, interactable slider's value
void addUiSteps(ScenarioRunner& runner);

// The "text" condition, {"Canvas/Coins/Label": "120"}: what is wrong with its JSON, or empty;
// and why it does not hold (a path's Text shows something else), or empty when it holds.
std::string checkTextCondition(const nlohmann::json& spec);
std::string testTextCondition(Engine& engine, const nlohmann::json& spec);

} // namespace engine
