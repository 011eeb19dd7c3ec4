/*
 * Binds the shared full-screen path to rewarded interstitials; with no network running, present
 * drops the reward callback and raises a failure to open instead.
 */
#include "packages/ads/RewardedInterstitialAd.h"

#include <utility>

namespace packages::ads {

RewardedInterstitialAd::RewardedInterstitialAd(std::string unitId) : FullScreenAd(AdKind::RewardedInterstitial, std::move(unitId)) {}

void RewardedInterstitialAd::load(const std::string& unitId, const AdRequest&, LoadCallback done) { loadAs<RewardedInterstitialAd>(unitId, std::move(done)); }

void RewardedInterstitialAd::show(std::function<void(Reward)> onUserEarnedReward) { present(std::move(onUserEarnedReward)); }

} // namespace packages::ads
