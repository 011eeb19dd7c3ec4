/*
 * Swaps the top banner for the rectangle while enabled and swaps them back on disable.
 */
#include "game/ads/LoadingBanner.h"

#include "engine/core/Time.h"
#include "game/ads/AdManager.h"

namespace game {

void LoadingBanner::onEnable() {
    // Comes before the manager check, so time is restored even without ads.
    engine::Time::timeScale(1.0f);
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->HideBanner();
    ads->ShowRectBanner();
}

void LoadingBanner::onDisable() {
    engine::Time::timeScale(1.0f);
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->HideRectBanner();
    ads->ShowBanner();
}

} // namespace game
