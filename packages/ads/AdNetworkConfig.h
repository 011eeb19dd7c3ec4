#pragma once

#include "packages/ads/AdUnitSettings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace packages::ads {

// The simulated network's behaviour per ad unit: defaults, and overrides per unit id.
//   {"defaults": {"latencySeconds": 0.5, "fill": true, ...},
//    "units": {"hitch-interstitial-hf": {"fill": false, "errorCode": 3, "errorMessage": "No fill"}}}
// Fields (all optional): fill, errorCode, errorMessage, latencySeconds, openSeconds, failToOpen,
// paidMicros, currency, rewardType, rewardAmount, rewardSeconds, pageSeconds. A unit's
// overrides apply over the defaults. A missing file gives the built-in defaults; a malformed
// file, field or value is logged once and falls back to the built-in value.
class AdNetworkConfig {
public:
    static AdNetworkConfig fromFile(const std::filesystem::path& file);
    // source names the file in log lines.
    static AdNetworkConfig fromJson(const nlohmann::json& settings, std::string_view source);

    const AdUnitSettings& unit(const std::string& unitId) const;
    // Makes loads of unitId fill (or fail with its error) from now on.
    void fill(const std::string& unitId, bool fills);
    const AdUnitSettings& defaults() const { return defaults_; }

private:
    AdUnitSettings defaults_;
    std::map<std::string, AdUnitSettings, std::less<>> units_;
};

} // namespace packages::ads
