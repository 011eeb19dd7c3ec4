/*
 * Gives the scenario runner one verb in two halves: checkAds judges the shape of a step and
 * returns an empty string when it is acceptable, and runAds carries it out on the running engine's
 * AdNetwork. Both look a string step up in the same table of actions. An object step holds a
 * single setting, which either changes the network's config or taps a banner. runAds relies on the
 * shape that checkAds accepts and does not test it again.
 */
#include "packages/ads/AdSteps.h"

#include "engine/testing/ScenarioRunner.h"
#include "packages/ads/AdNetwork.h"
#include "packages/ads/BannerView.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace packages::ads {
namespace {

using Json = nlohmann::json;
using engine::StepCall;
using engine::StepOutcome;

constexpr const char* kNoNetwork = "the engine has no ad network (the app adds it)";

// The verbs given as a string: what each does to the network, and why it can fail.
struct Action {
    std::string_view name;
    std::function<bool(AdNetwork&)> run;
    // Reported only when run returns false; completeLoads leaves it empty because its lambda
    // returns true in every case.
    std::string_view failure;
};

const std::array<Action, 4>& actions() {
    static const std::array<Action, 4> table{{
        {"completeLoads", [](AdNetwork& n) { n.completeLoads(); return true; }, ""},
        {"closeAd", [](AdNetwork& n) { return n.closeOpenAd(); }, "no full-screen ad is open"},
        {"earnReward", [](AdNetwork& n) { return n.earnReward(); }, "no rewarded ad with a reward to earn is open"},
        {"closePage", [](AdNetwork& n) { return n.closeBannerPage(); }, "no advertiser's page is open"},
    }};
    return table;
}

// Returns null for an unknown name, which checkAds turns into its error text.
const Action* actionNamed(std::string_view name) {
    for (const Action& action : actions())
        if (action.name == name) return &action;
    return nullptr;
}

std::string checkAds(const Json& step) {
    const Json& spec = step.at("ads");
    if (spec.is_string()) {
        if (actionNamed(spec.get<std::string>())) return {};
        // The names in this message are written by hand, so a new row in actions() has to be added
        // here too.
        return fmt::format("unknown ads action {} (completeLoads, closeAd, earnReward, closePage)", spec.dump());
    }
    // Exactly one key is allowed, so a step cannot combine fill with tapBanner. It also means the
    // object is not empty when spec.begin() is read for the last message.
    if (!spec.is_object() || spec.size() != 1)
        return R"(takes an action name or one of {"fill": {"unit": false}}, {"tapBanner": "top"})";
    if (const auto fill = spec.find("fill"); fill != spec.end()) {
        if (!fill->is_object() || fill->empty()) return R"('fill' takes an object of unit ids and true or false)";
        for (const auto& [unit, fills] : fill->items())
            if (!fills.is_boolean()) return fmt::format("'fill' of '{}' takes true or false, not {}", unit, fills.dump());
        return {};
    }
    if (const auto tap = spec.find("tapBanner"); tap != spec.end()) {
        if (!tap->is_string() || tap->get<std::string>().empty())
            return "'tapBanner' takes an anchor (top, bottom, topLeft, ...) or a unit id";
        return {};
    }
    return fmt::format("unknown ads setting '{}' (fill, tapBanner)", spec.begin().key());
}

StepOutcome runAds(const StepCall& call) {
    AdNetwork* network = AdNetwork::find();
    if (!network) return StepOutcome::failed(kNoNetwork);
    const Json& spec = call.step.at("ads");
    if (spec.is_string()) {
        // Dereferenced without a null test, so the name must be one that checkAds accepts.
        const Action& action = *actionNamed(spec.get<std::string>());
        return action.run(*network) ? StepOutcome::done() : StepOutcome::failed(std::string(action.failure));
    }
    if (const auto fill = spec.find("fill"); fill != spec.end()) {
        // One step may set several units: {"a": false, "b": true} makes two fill calls, and the
        // step is done at once.
        for (const auto& [unit, fills] : fill->items()) network->config().fill(unit, fills.get<bool>());
        return StepOutcome::done();
    }
    const std::string where = spec.at("tapBanner").get<std::string>();
    BannerView* banner = network->visibleBanner(where);
    if (!banner) return StepOutcome::failed(fmt::format("no banner is visible at '{}'", where));
    // A refused tap is told apart from a missing banner, so a failing scenario says which of the
    // two happened.
    if (!network->tapBanner(*banner)) return StepOutcome::failed("a full-screen ad or an advertiser's page is already up");
    return StepOutcome::done();
}

} // namespace

// runAds looks the network up at each step, so nothing of the engine has to be captured here.
void addAdSteps(engine::ScenarioRunner& runner, engine::Engine&) { runner.addStep("ads", runAds, checkAds); }

} // namespace packages::ads
