/*
 * Raises both banners and asks for an interstitial when the panel is enabled, then takes the
 * rectangle down on disable.
 */
#include "game/ads/GameBanner.h"

#include "game/ads/AdManager.h"

namespace game {

void GameBanner::onEnable() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->ShowRectBanner();
    ads->ShowBanner();
    ads->ShowInterstitialAd();
}

void GameBanner::onDisable() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->ShowBanner();
    ads->HideRectBanner();
}

} // namespace game
