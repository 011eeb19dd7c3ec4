// A test world with the simulated ad network, its settings written by the test, and a log
// of what the SDK delivered (events, callbacks and the app's pause notifications, in order).
#pragma once

#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "packages/ads/AdNetwork.h"
#include "packages/ads/FullScreenAd.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ads_testing {

// Hears the app go to the background and back, as the game's pause handlers do.
class PauseProbe : public engine::System {
public:
    explicit PauseProbe(std::vector<std::string>& heard) : heard_(heard) {}
    std::string_view systemName() const override { return "pauseprobe"; }
    void applicationPause(bool paused) override { heard_.push_back(paused ? "pause" : "resume"); }

private:
    std::vector<std::string>& heard_;
};

class AdNetworkTest : public ::testing::Test {
protected:
    AdNetworkTest() { std::filesystem::create_directories(content / "config"); }
    ~AdNetworkTest() override {
        world.reset();
        engine::Time::timeScale(1.0f);
        std::filesystem::remove_all(content);
    }

    void writeSettings(const std::string& text) { std::ofstream(content / "config" / "ads.json") << text; }

    // Starts the engine (with the network unless withNetwork is false) on the settings written.
    packages::ads::AdNetwork* start(bool withNetwork = true) {
        world.emplace(engine::TestWorld::Options{content, 1.0f / 60.0f, 0.02f, 1, {}});
        world->engine().add<PauseProbe>(heard);
        return withNetwork ? &world->engine().add<packages::ads::AdNetwork>() : nullptr;
    }
    packages::ads::AdNetwork& network() { return *packages::ads::AdNetwork::find(); }

    // Attaches a handler to each of the ad's six events that writes its name to heard.
    void listen(packages::ads::FullScreenAd& ad) {
        ad.onAdPaid.add([this](packages::ads::AdValue v) {
            heard.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode);
        });
        ad.onAdImpressionRecorded.add([this] { heard.push_back("impression"); });
        ad.onAdClicked.add([this] { heard.push_back("clicked"); });
        ad.onAdFullScreenContentOpened.add([this] { heard.push_back("opened"); });
        ad.onAdFullScreenContentClosed.add([this] { heard.push_back("closed"); });
        ad.onAdFullScreenContentFailed.add([this](packages::ads::AdError e) {
            heard.push_back("failed " + std::to_string(e.code) + " " + e.message);
        });
    }

    // Loads an ad of kind T for unit and steps until the load has answered.
    template <class T>
    std::shared_ptr<T> loaded(const std::string& unit) {
        std::shared_ptr<T> ad;
        bool answered = false;
        T::load(unit, {}, [&](std::shared_ptr<T> a, std::optional<packages::ads::AdError>) {
            ad = std::move(a);
            answered = true;
        });
        EXPECT_TRUE(world->stepUntil([&] { return answered; }, 5.0f)) << unit << " never answered";
        EXPECT_TRUE(ad) << unit << " did not fill";
        if (ad) listen(*ad);
        return ad;
    }

    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("hitch-ads-" + std::to_string(::getpid()));
    std::vector<std::string> heard;
    std::optional<engine::TestWorld> world;
};

} // namespace ads_testing
