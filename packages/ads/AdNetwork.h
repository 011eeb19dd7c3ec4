#pragma once

#include "engine/loop/System.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdKind.h"
#include "packages/ads/AdNetworkConfig.h"
#include "packages/ads/AdUnitSettings.h"
#include "packages/ads/ResponseInfo.h"
#include "packages/ads/Reward.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages::ads {

class BannerView;
class FullScreenAd;

// The simulated ad network behind the SDK, as an engine system. Its clock is the engine's
// unscaled frame clock (ads keep loading while the game's time scale is 0), so headless runs
// come out the same every time. Everything the SDK delivers — load completions, ad events,
// initialize's completion — runs from pollEvents on the main thread, at the earliest in the
// frame after the call that asked for it. Units behave as content/config/ads.json says
// (AdNetworkConfig); only one full-screen ad is open at a time. The SDK is called on the main
// thread, as the game's components do.
class AdNetwork : public engine::System {
public:
    using LoadDone = std::function<void(std::optional<AdError>, ResponseInfo, const AdUnitSettings&)>;

    std::string_view systemName() const override { return "ads"; }
    void start() override;
    void shutdown() override;
    void pollEvents() override;

    // The system of the running engine, or null when none was added.
    static AdNetwork* find();

    // --- the SDK's side

    // Runs work from the next pollEvents.
    void deliver(std::function<void()> work) { schedule(0.0, false, std::move(work)); }
    // Without a network, the SDK's answers still come at the next frame, through the engine's
    // main-thread queue; with no engine at all they are dropped (logged once).
    static void deliverWithoutNetwork(std::function<void()> work);
    // The error of a load or show made while no AdNetwork runs.
    static AdError notRunning();

    // Answers a load of unitId after the unit's latency: filled, the unit's error, or a
    // network error at the next frame when the internet is not reachable.
    void load(const std::string& unitId, LoadDone done);
    // Opens ad at the next frame, or raises its failed-to-open event.
    void show(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onUserEarnedReward);
    // Banners register while they live, so the network can find, draw and tap them.
    void addBanner(BannerView& banner);
    void removeBanner(BannerView& banner);

    // --- behaviour, for scenarios and tests

    AdNetworkConfig& config() { return config_; }
    // Every load in flight completes at the next frame.
    void completeLoads();
    // The open full-screen ad closes at the next frame; false when none is open.
    bool closeOpenAd();
    // The player clicked the open full-screen ad: its clicked event comes at the next frame.
    bool clickOpenAd();
    // The open rewarded ad earns its reward at the next frame; false when none is open or it
    // grants none (or has already).
    bool earnReward();
    // A tap on a visible banner: it opens its advertiser's page at the next frame (raising
    // opened) and closes it after the unit's page seconds (raising closed). False when the
    // banner is not visible, or a full-screen ad or page is already up.
    bool tapBanner(BannerView& banner);
    // The first visible banner at this anchor ("top", "bottomLeft", ...) or of this unit, or null.
    BannerView* visibleBanner(std::string_view anchorOrUnit) const;
    // The advertiser's page a tapped banner opened closes at the next frame.
    bool closeBannerPage();

    // The full-screen ad on screen (from show until it has closed), or null.
    const FullScreenAd* openAd() const { return open_ ? open_->ad.get() : nullptr; }
    // Whole seconds until the open full-screen ad closes by itself (as its countdown reads).
    int secondsUntilClose() const;
    const BannerView* bannerPageOf() const { return page_ ? page_->banner : nullptr; }
    // The live registered banners, oldest first.
    std::vector<BannerView*> banners() const;
    // The screen banners are laid out on: the window's size, or a phone-like 1280 x 720 headless.
    glm::ivec2 screen() const { return screen_; }
    void screen(glm::ivec2 size) { screen_ = size; }
    // Seconds on the network's clock.
    double clock() const { return clock_; }

private:
    struct Pending {
        double due = 0.0;
        bool isLoad = false;
        std::function<void()> work;
    };
    struct OpenAd {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(Reward)> onUserEarnedReward;
        AdUnitSettings unit;
        double closesAt = 0.0;
        double rewardAt = 0.0;
        bool presented = false;
        bool rewardDue = false;
    };
    struct BannerPage {
        BannerView* banner = nullptr;
        std::weak_ptr<const bool> life;
        double closesAt = 0.0;
    };

    void schedule(double seconds, bool isLoad, std::function<void()> work);
    void runDue();
    void failToOpen(const std::shared_ptr<FullScreenAd>& ad, std::string message);
    void present();
    void advanceOpenAd();
    void earn();
    void close();
    void advanceBannerPage();
    void sayItIsSimulated();
    ResponseInfo nextResponse(const std::string& unitId);

    AdNetworkConfig config_;
    double clock_ = 0.0;
    std::vector<Pending> pending_;
    std::optional<OpenAd> open_;
    std::optional<BannerPage> page_;
    std::vector<BannerView*> banners_;
    glm::ivec2 screen_{1280, 720};
    uint64_t responses_ = 0;
    bool toldSimulated_ = false;
};

} // namespace packages::ads
