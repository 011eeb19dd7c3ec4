/*
 * Holds the load and show steps that the full-screen kinds share, both handed on to the AdNetwork.
 * When none is running, each queues a "not running" failure instead, so the game still gets its
 * answer later and not inside the call.
 */
#include "packages/ads/FullScreenAd.h"

#include "packages/ads/AdNetwork.h"

namespace packages::ads {

void FullScreenAd::destroy() {
    if (destroyed()) return;
    traceCall("destroy");
    markDestroyed();
}

void FullScreenAd::present(std::function<void(Reward)> onUserEarnedReward) {
    traceCall("show");
    if (destroyed()) return;
    AdNetwork* network = AdNetwork::find();
    if (!network) {
        // The lambda shares ownership, so the ad lives until the failure is raised even if the
        // game lets go of it. This needs an ad already held by a shared_ptr, as loadAs makes it.
        AdNetwork::deliverWithoutNetwork(
            [self = shared_from_this()] { self->raise("failed_to_open", self->onAdFullScreenContentFailed, AdNetwork::notRunning()); });
        return;
    }
    network->show(shared_from_this(), std::move(onUserEarnedReward));
}

void FullScreenAd::startLoad(const std::shared_ptr<FullScreenAd>& ad, std::function<void(std::optional<AdError>)> done) {
    ad->traceCall("load");
    // Capturing ad keeps it alive during the load, before the game has been given it.
    auto finish = [ad, done = std::move(done)](std::optional<AdError> error, ResponseInfo response, const AdUnitSettings&) {
        if (error) {
            ad->traceEvent("load_failed", {{"code", error->code}, {"message", error->message}});
        } else {
            // Set before done runs, so the game can show the ad from inside its load callback.
            ad->loaded_ = true;
            ad->response_ = std::move(response);
            ad->traceEvent("loaded");
        }
        done(std::move(error));
    };
    if (AdNetwork* network = AdNetwork::find()) {
        network->load(ad->unitId(), std::move(finish));
        return;
    }
    AdNetwork::deliverWithoutNetwork([finish = std::move(finish)] { finish(AdNetwork::notRunning(), {}, AdUnitSettings{}); });
}

} // namespace packages::ads
