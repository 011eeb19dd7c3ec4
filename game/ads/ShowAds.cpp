/*
 * Turns a panel's adType into calls on the ads manager each time the panel is enabled. The manager
 * is looked up once, in awake, and reached through a Ref that both handlers test before use.
 */
#include "game/ads/ShowAds.h"

#include "engine/loop/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"
#include "game/ads/AdManager.h"

namespace game {

void ShowAds::describe(engine::TypeBuilder<ShowAds>& b) { b.field("adType", &ShowAds::adType); }

void ShowAds::awake() { _adManager = AdManager::Instance(); }

void ShowAds::onEnable() {
    AdManager* ads = _adManager.get();
    if (!ads) return;
    switch (adType) {
    case AdType::None:
    case AdType::LargeBanner: break;
    case AdType::Banner:
        // A rectangle left up by another panel would otherwise stay beside the top banner.
        ads->HideRectBanner();
        ads->ShowBanner();
        break;
    case AdType::InterstitialAd: ads->ShowInterstitialAd(); break;
    case AdType::BannerAndLargeBanner:
        ads->ShowBanner();
        ads->ShowRectBanner();
        break;
    case AdType::BannerAndInterstitial:
        ads->ShowBanner();
        ads->ShowInterstitialAd();
        break;
    case AdType::AllOfThese:
        ads->ShowBanner();
        ads->ShowRectBanner();
        // No interstitial before the player has started a first level.
        if (engine::Engine::current().store().hasKey("FirstTime")) ads->ShowInterstitialAd();
        break;
    }
}

void ShowAds::onDisable() {
    // Runs whatever adType is, and leaves the top banner as it was.
    if (AdManager* ads = _adManager.get()) ads->HideRectBanner();
}

} // namespace game
