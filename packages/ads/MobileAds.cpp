/*
 * Records the initialize call and queues a completion that records its event before it tells the
 * game, through the network or without it.
 */
#include "packages/ads/MobileAds.h"

#include "packages/ads/AdNetwork.h"
#include "packages/ads/AdTrace.h"

#include <utility>

namespace packages::ads {

void MobileAds::initialize(std::function<void()> onComplete) {
    AdTrace::record("ad_call", {{"operation", "initialize"}});
    auto complete = [onComplete = std::move(onComplete)] {
        AdTrace::record("ad_event", {{"event", "initialized"}});
        // The game may pass no callback; invoking an empty std::function would throw.
        if (onComplete) onComplete();
    };
    if (AdNetwork* network = AdNetwork::find())
        network->deliver(std::move(complete));
    else
        AdNetwork::deliverWithoutNetwork(std::move(complete));
}

} // namespace packages::ads
