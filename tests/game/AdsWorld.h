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
#include "packages/ads/FullScreenAd.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game::testing {

class AdsWorldTest : public GameWorldTest {
protected:
    AdsWorldTest() : network(world.engine().add<packages::ads::AdNetwork>()) {}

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

} // namespace game::testing
