#pragma once

#include <string_view>

namespace packages::ads {

// The kinds of ad the SDK serves; their names appear in the trace and on the ad overlays.
enum class AdKind { AppOpen, Interstitial, Rewarded, RewardedInterstitial, Banner };

constexpr std::string_view adKindName(AdKind kind) {
    switch (kind) {
    case AdKind::AppOpen: return "app_open";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::RewardedInterstitial: return "rewarded_interstitial";
    case AdKind::Banner: return "banner";
    }
    return "banner";
}

constexpr bool grantsReward(AdKind kind) { return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial; }

} // namespace packages::ads
