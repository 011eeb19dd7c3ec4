#pragma once

// A test world with the simulated ad network running, as the app has it, and the game's ad
// manager: started from a scene of its own or from the real scenes, with the network's
// loads answered at once when a test has no use for their latency.
#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/AdManager.h"
#include "game/ads/BannerAdSlot.h"
#include "packages/ads/AdNetwork.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/AppOpenAd.h"
#include "packages/ads/FullScreenAd.h"
#include "packages/ads/InterstitialAd.h"
#include "packages/ads/RewardedAd.h"
#include "packages/ads/RewardedInterstitialAd.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {

// One full-screen unit: its ad field of the manager and its id.
struct UnitField {
    std::string name;
    std::function<std::shared_ptr<packages::ads::FullScreenAd>(AdManager&)> field;
    std::function<void(AdManager&)> clear;
    std::string AdIds::*id;
};

template <class Ad>
UnitField unitField(std::string name, std::shared_ptr<Ad> AdManager::*field, std::string AdIds::*id) {
    return {std::move(name), [field](AdManager& ads) { return std::shared_ptr<packages::ads::FullScreenAd>(ads.*field); },
            [field](AdManager& ads) { (ads.*field).reset(); }, id};
}

// In the order start-up loads them.
inline const std::vector<UnitField> kUnits{
    unitField("appOpenAdHf", &AdManager::appOpenAdHf, &AdIds::appOpenIdHf),
    unitField("appOpenAdMf", &AdManager::appOpenAdMf, &AdIds::appOpenIdMf),
    unitField("appOpenAdLf", &AdManager::appOpenAdLf, &AdIds::appOpenIdLf),
    unitField("_interstitialCustom", &AdManager::_interstitialCustom, &AdIds::interstitialCustomId),
    unitField("_interstitialHf", &AdManager::_interstitialHf, &AdIds::interstitialIdHf),
    unitField("_interstitialMf", &AdManager::_interstitialMf, &AdIds::interstitialIdMf),
    unitField("_interstitialLf", &AdManager::_interstitialLf, &AdIds::interstitialIdLf),
    unitField("_rewardedHf", &AdManager::_rewardedHf, &AdIds::rewardedHfId),
    unitField("_rewardedMf", &AdManager::_rewardedMf, &AdIds::rewardedMfId),
    unitField("_rewardedLf", &AdManager::_rewardedLf, &AdIds::rewardedLfId),
    unitField("_rewardedInterstitialHf", &AdManager::_rewardedInterstitialHf, &AdIds::interstitialRewardHfId),
    unitField("_rewardedInterstitialMf", &AdManager::_rewardedInterstitialMf, &AdIds::interstitialRewardMfId),
    unitField("_rewardedInterstitialLf", &AdManager::_rewardedInterstitialLf, &AdIds::interstitialRewardLfId),
};

inline const UnitField& unitNamed(const std::string& name) {
    return *std::find_if(kUnits.begin(), kUnits.end(), [&](const UnitField& u) { return u.name == name; });
}

// Base is the test world the ads join: GameWorldTest, or one of the real scenes' fixtures.
template <class Base>
class AdsTestOf : public Base {
protected:
    using Base::world;

    AdsTestOf() : network(world.engine().template add<packages::ads::AdNetwork>()) {}

    // A manager alone in a scene, its first frame run; fields as scene data sets them.
    AdManager& startManager(const nlohmann::json& fields = nlohmann::json::object()) {
        const nlohmann::json scene{
            {"objects", {{{"name", "AdManager"}, {"components", {{{"type", "AdManager"}, {"fields", fields}}}}}}}};
        world.sceneFromJson(scene.dump(), "Ads" + std::to_string(++scenes_));
        world.step();
        return *AdManager::Instance();
    }
    // Past the start-up delay, with every load answered.
    void initialize() {
        world.stepSeconds(AdManager::kInitializationDelay + 0.05f);
        answerLoads();
    }
    void answerLoads() {
        network.completeLoads();
        world.step(2);
    }
    // The open full-screen ad closes, and what its close asks for has loaded.
    void closeAd() {
        ASSERT_TRUE(network.closeOpenAd()) << "no ad is open";
        world.step(2);
        answerLoads();
    }
    // The unit of the full-screen ad on screen; "" when none is.
    std::string openUnit() const {
        const packages::ads::FullScreenAd* open = network.openAd();
        return open ? open->unitId() : std::string();
    }
    // The SDK calls of one operation ("load", "show", "destroy", ...), by unit, in order.
    std::vector<std::string> calls(const std::string& operation) const {
        std::vector<std::string> units;
        for (const auto& call : world.trace("ad_call"))
            if (call.value("operation", "") == operation) units.push_back(call.value("unit", ""));
        return units;
    }
    // The same for the full-screen kinds only.
    std::vector<std::string> fullScreenCalls(const std::string& operation) const {
        std::vector<std::string> units;
        for (const auto& call : world.trace("ad_call"))
            if (call.value("operation", "") == operation && call.value("adKind", "") != "banner")
                units.push_back(call.value("unit", ""));
        return units;
    }
    std::size_t callsOf(const std::string& operation, const std::string& unit) const {
        std::size_t count = 0;
        for (const std::string& called : calls(operation)) count += called == unit;
        return count;
    }
    // The log lines that contain any of texts, in the order they were written.
    std::vector<std::string> logLines(const std::vector<std::string>& texts) const {
        std::vector<std::string> lines;
        for (const auto& line : world.trace("log")) {
            const std::string text = line.value("text", "");
            for (const std::string& wanted : texts)
                if (text.find(wanted) != std::string::npos) {
                    lines.push_back(text);
                    break;
                }
        }
        return lines;
    }
    static bool visible(const BannerAdSlot* slot) { return slot && slot->mBannerAd && slot->mBannerAd->visible(); }

    packages::ads::AdNetwork& network;
    int scenes_ = 0;
};

using AdsWorldTest = AdsTestOf<GameWorldTest>;

} // namespace game::testing
