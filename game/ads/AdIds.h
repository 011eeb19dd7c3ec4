#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

// The ad unit identifiers of the game, one string per unit, kept as a JSON object in a content
// file (content/config/ad_ids.json) under these same field names. "" stands for a unit the
// game does not have: a banner slot skips it, and a full-screen load made with it fails.
class AdIds {
public:
    std::string appId; // carried for whoever sets up the SDK; the game never reads it
    std::string appOpenIdLf;
    std::string appOpenIdMf;
    std::string appOpenIdHf;
    std::string bannerId;
    std::string bannerMfId;
    std::string bannerHfId;
    std::string rectBannerLfId;
    std::string rectBannerMfId;
    std::string rectBannerHfId;
    std::string interstitialIdLf;
    std::string interstitialIdMf;
    std::string interstitialIdHf;
    std::string interstitialCustomId;
    std::string rewardedLfId;
    std::string rewardedMfId;
    std::string rewardedHfId;
    std::string interstitialRewardLfId;
    std::string interstitialRewardMfId;
    std::string interstitialRewardHfId;

    // The ids of the content file at path (a resource path inside contentDir, without
    // ".json"). A file that is missing, leaves the folder, is no JSON object, names a field
    // the asset does not have or gives one as anything but a string is logged once as an
    // error, and every id is then "". A field left out is "".
    static AdIds load(const std::filesystem::path& contentDir, std::string_view path);
    // The same from parsed data; why says what is wrong, and the result is then all "".
    static AdIds fromJson(const nlohmann::json& data, std::string& why);
};

} // namespace game
