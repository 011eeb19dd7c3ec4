/*
 * Binds the shared full-screen path to rewarded ads, with show handing the game's reward callback
 * on to present, which passes it to the network.
 */
#include "packages/ads/RewardedAd.h"

#include <utility>

namespace packages::ads {

RewardedAd::RewardedAd(std::string unitId) : FullScreenAd(AdKind::Rewarded, std::move(unitId)) {}

void RewardedAd::load(const std::string& unitId, const AdRequest&, LoadCallback done) { loadAs<RewardedAd>(unitId, std::move(done)); }

void RewardedAd::show(std::function<void(Reward)> onUserEarnedReward) { present(std::move(onUserEarnedReward)); }

} // namespace packages::ads
