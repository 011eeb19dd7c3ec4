#pragma once

namespace engine {
class Engine;
class ScenarioRunner;
} // namespace engine

namespace packages::ads {

// Adds the scenario verb "ads", which drives the simulated ad network (docs/scenarios.md):
//   {"ads": {"fill": {"hitch-interstitial-hf": false}}}   loads of these units fill or fail from now on
//   {"ads": {"tapBanner": "top"}}                          tap the visible banner at that anchor, or of that unit
//   {"ads": "completeLoads"}                               every load in flight answers at the next frame
//   {"ads": "closeAd"}                                     the open full-screen ad closes at the next frame
//   {"ads": "earnReward"}                                  the open rewarded ad earns its reward at the next frame
//   {"ads": "closePage"}                                   the page a tapped banner opened closes at the next frame
// A step fails when the engine has no AdNetwork, or there is nothing to act on (no ad open,
// no visible banner there).
void addAdSteps(engine::ScenarioRunner& runner, engine::Engine& engine);

} // namespace packages::ads
