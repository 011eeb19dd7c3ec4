#pragma once

#include "packages/ads/AdError.h"
#include "packages/ads/AdValue.h"
#include "packages/ads/Reward.h"

namespace packages::ads {

// How the simulated network serves one ad unit (content/config/ads.json, docs/packages.md).
// Times are seconds of the engine's unscaled clock.
struct AdUnitSettings {
    // Whether loads fill; when not, they fail with error.
    bool fill = true;
    AdError error{AdError::kNoFill, "No fill", AdError::kDomain};
    double latencySeconds = 0.5;
    // How long a full-screen ad stays open before it closes by itself.
    double openSeconds = 5.0;
    // A full-screen ad of this unit fails to open when shown.
    bool failToOpen = false;
    AdValue paid{1500, "USD"};
    Reward reward{"coins", 1.0};
    // After how long open a rewarded ad earns its reward.
    double rewardSeconds = 3.0;
    // How long the advertiser's page a tapped banner opens stays up.
    double pageSeconds = 3.0;
};

} // namespace packages::ads
