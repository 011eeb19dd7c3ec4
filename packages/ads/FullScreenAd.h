#pragma once

#include "packages/ads/AdError.h"
#include "packages/ads/AdEvent.h"
#include "packages/ads/AdObject.h"
#include "packages/ads/AdValue.h"
#include "packages/ads/ResponseInfo.h"
#include "packages/ads/Reward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace packages::ads {

// What the four full-screen kinds (app open, interstitial, rewarded, rewarded interstitial)
// share. An ad is made by its kind's load(), which hands it over at the next frame once it has
// filled; it can be shown once. Showing raises opened, impression and paid, then sends the
// app to the background; closing brings the app back, then raises closed (AdNetwork). Every
// event comes on the main thread from AdNetwork::pollEvents, never inside the call that
// caused it, and a destroyed ad raises nothing more.
class FullScreenAd : public AdObject, public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    AdEvent<AdValue> onAdPaid;
    AdEvent<> onAdImpressionRecorded;
    AdEvent<> onAdClicked;
    AdEvent<> onAdFullScreenContentOpened;
    AdEvent<> onAdFullScreenContentClosed;
    AdEvent<AdError> onAdFullScreenContentFailed;

    // Loaded, not shown yet, not destroyed.
    bool canShowAd() const { return loaded_ && !shown_ && !destroyed(); }
    // Ends the ad: it raises nothing more (an open one still closes and brings the app back).
    void destroy();
    // The response that filled the ad; empty before it has loaded.
    ResponseInfo getResponseInfo() const { return response_; }

protected:
    FullScreenAd(AdKind kind, std::string unitId) : AdObject(kind, std::move(unitId)) {}

    // One load mechanism for every kind: T's done gets the ad, or null and the error.
    template <class T>
    static void loadAs(const std::string& unitId, std::function<void(std::shared_ptr<T>, std::optional<AdError>)> done) {
        auto ad = std::make_shared<T>(unitId);
        startLoad(ad, [ad, done = std::move(done)](std::optional<AdError> error) {
            if (!done) return;
            if (error)
                done(nullptr, std::move(error));
            else
                done(ad, std::nullopt);
        });
    }
    // Shows the ad (through the network); onUserEarnedReward only for the rewarded kinds.
    void present(std::function<void(Reward)> onUserEarnedReward);

private:
    friend class AdNetwork;

    static void startLoad(const std::shared_ptr<FullScreenAd>& ad, std::function<void(std::optional<AdError>)> done);
    void markShown() { shown_ = true; }

    bool loaded_ = false;
    bool shown_ = false;
    ResponseInfo response_;
};

} // namespace packages::ads
