#pragma once

#include "packages/ads/AdRequest.h"
#include "packages/ads/FullScreenAd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace packages::ads {

// An ad shown when the player comes back to the app.
class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;

    // Made by load(); public only so the SDK can make it shared.
    explicit AppOpenAd(std::string unitId);

    // Loads an ad for unitId; done runs on the main thread at a later frame with the ad, or
    // with null and the error.
    static void load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    void show();
};

} // namespace packages::ads
