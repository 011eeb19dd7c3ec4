/*
 * Lists the combinations of ads a panel can ask for and pairs each value with a text name through
 * the engine's enum traits; ShowAds switches on the value.
 */
#pragma once

#include "engine/scene/EnumTraits.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

// What a ShowAds panel shows when it opens. The large banner is the rectangle banner.
enum class AdType : int32_t {
    None = 0,
    Banner = 1,
    LargeBanner = 2,
    InterstitialAd = 3,
    BannerAndLargeBanner = 4,
    BannerAndInterstitial = 5,
    AllOfThese = 6,
};

} // namespace game

template <>
struct engine::EnumTraits<game::AdType> {
    static constexpr std::string_view typeName = "AdType";
    // Nothing ties this table to the enum, so a new enumerator needs its own pair here and a count
    // raised from 7.
    static constexpr std::array<std::pair<std::string_view, game::AdType>, 7> values{{
        {"None", game::AdType::None},
        {"Banner", game::AdType::Banner},
        {"LargeBanner", game::AdType::LargeBanner},
        {"InterstitialAd", game::AdType::InterstitialAd},
        {"BannerAndLargeBanner", game::AdType::BannerAndLargeBanner},
        {"BannerAndInterstitial", game::AdType::BannerAndInterstitial},
        {"AllOfThese", game::AdType::AllOfThese},
    }};
};
