/*
 * Raises both banners when the panel is enabled and takes the rectangle down on disable, doing
 * nothing without a manager.
 */
#include "game/ads/Banner.h"

#include "game/ads/AdManager.h"

namespace game {

void Banner::onEnable() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->ShowRectBanner();
    ads->ShowBanner();
}

void Banner::onDisable() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->ShowBanner();
    ads->HideRectBanner();
}

} // namespace game
