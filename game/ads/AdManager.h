#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/ads/AdIds.h"
#include "game/ads/AdsResult.h"

#include <functional>
#include <memory>
#include <string>

namespace packages::ads {
struct AdError;
class FullScreenAd;
class AppOpenAd;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
} // namespace packages::ads

namespace game {

class BannerAdSlot;
struct AdKindRules;

// The one way into the ads SDK. A single instance that survives scene loads (a later copy
// removes its own object). Shortly after its first frame, when the internet is reachable, it
// loads one ad of every full-screen unit (app open, interstitial, rewarded, rewarded
// interstitial, at up to three price floors) and creates the top and rectangle banner slots.
// Each unit is loaded again as soon as its ad closes or fails to open; a failed load is not
// retried. Shows take the best ready ad, the higher floor first, and never load on demand.
//
// The store key "DoNotShowAds", when present, keeps interstitials and banners from loading
// and showing; app-open and rewarded ads are not affected.
//
// A rewarded ad pays out when it closes (not when the SDK says it was earned): the screens
// raise a request flag on themselves before asking for it, and OncompleteRewarded serves
// every raised flag.
class AdManager : public engine::Component {
public:
    static constexpr float kInitializationDelay = 0.3f;

    std::shared_ptr<packages::ads::AppOpenAd> appOpenAdLf, appOpenAdMf, appOpenAdHf;
    std::shared_ptr<packages::ads::InterstitialAd> _interstitialCustom, _interstitialHf, _interstitialMf, _interstitialLf;
    std::shared_ptr<packages::ads::RewardedAd> _rewardedHf, _rewardedMf, _rewardedLf;
    std::shared_ptr<packages::ads::RewardedInterstitialAd> _rewardedInterstitialHf, _rewardedInterstitialMf,
        _rewardedInterstitialLf;
    // The resource path of the unit ids (config/ad_ids is content/config/ad_ids.json), read at
    // creation into ids().
    std::string adIds = "config/ad_ids";
    bool showDebugs = false;
    bool gameplay = false; // scene data only
    // Set in scene data: the reward dispatch runs once at the next frame.
    bool complete = false;
    static inline engine::Ref<AdManager> _instance;
    std::unique_ptr<BannerAdSlot> _smartBannerAd;
    std::unique_ptr<BannerAdSlot> _rectBannerAd;
    // A full-screen ad opened and the trip to the background it causes is still to come.
    bool isAdVisible = false;
    // In the background after a pause that no ad of ours caused.
    bool isPaused = false;
    // The app-open attempt of the current return to the app was made.
    bool isAdDisplayed = false;

    AdManager();
    ~AdManager() override;

    static void describe(engine::TypeBuilder<AdManager>& b);

    // The live manager, found among the loaded scenes when none registered yet (and then kept
    // across scene loads); null when there is none.
    static AdManager* Instance();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool pause) override;

    const AdIds& ids() const { return ids_; }

    // Starts the SDK and makes the first load of every unit; runs once, from the first frame.
    void Initialization();

    void RequestAppOpenAdHf();
    void RequestAppOpenAdMf();
    void RequestAppOpenAdLf();
    void RequestInterstitialCustom();
    void RequestInterstitialHf();
    void RequestInterstitialMf();
    void RequestInterstitialLf();
    void RequestRewardedHf();
    void RequestRewardedMf();
    void RequestRewardedLf();
    void RequestInterstitialRewardedHf();
    void RequestInterstitialRewardedMf();
    void RequestInterstitialRewardedLf();

    // The custom unit, then the high, medium and low floor; nothing when none is ready.
    void ShowInterstitialAd();
    // Rewarded and rewarded interstitial alternate within each floor, high to low.
    void ShowRewarded();
    // High, medium, low floor; logs an error when none is ready.
    void ShowAppOpenAd();
    bool IsAdShowing() const { return isAdVisible; }
    // The reward dispatch: grants the garage's vehicle, pays the coin offer and skips the
    // level, each only when its screen exists and raised its flag.
    void OncompleteRewarded();

    void InitializeBanner();
    void InitializeRectBanner();
    // The top banner; a callback hears Skipped at once when there is no slot.
    void ShowBanner(std::function<void(AdsResult)> callback = {});
    void ShowRectBanner(std::function<void(AdsResult)> callback = {});
    void HideBanner();
    void HideRectBanner();
    // The top banner whatever "DoNotShowAds" says.
    void ShowSmallBanner();
    bool IsBannerLoaded() const;
    bool IsBannerShowing() const;
    bool IsRectBannerLoaded() const;
    bool IsRectBannerShowing() const;

private:
    // Whether the store holds "DoNotShowAds".
    static bool adsSwitchedOff();

    template <class Ad>
    void request(std::shared_ptr<Ad> AdManager::*field, std::string AdIds::*unit, const AdKindRules& kind,
                 void (AdManager::*reload)());
    template <class Ad>
    void onLoaded(std::shared_ptr<Ad> AdManager::*field, const AdKindRules& kind, void (AdManager::*reload)(),
                  std::shared_ptr<Ad> ad, const packages::ads::AdError* error);
    // The six handlers of a loaded ad; the closing ones reload the ad's own unit.
    void attachHandlers(packages::ads::FullScreenAd& ad, const AdKindRules& kind, void (AdManager::*reload)());

    // A show on a slot; without one, a callback hears Skipped.
    static void showBannerOf(BannerAdSlot* slot, std::function<void(AdsResult)> callback);

    AdIds ids_;
};

} // namespace game
