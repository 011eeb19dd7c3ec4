#pragma once

#include "packages/ads/AdRequest.h"
#include "packages/ads/FullScreenAd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace packages::ads {

// A full-screen ad the player chooses to watch for a reward.
class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

    // Made by load(); public only so the SDK can make it shared.
    explicit RewardedAd(std::string unitId);

    // Loads an ad for unitId; done runs on the main thread at a later frame with the ad, or
    // with null and the error.
    static void load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    // Shows the ad; onUserEarnedReward runs once the unit's reward time has passed, unless
    // the ad closed before.
    void show(std::function<void(Reward)> onUserEarnedReward);
};

} // namespace packages::ads
