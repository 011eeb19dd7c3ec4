#pragma once

#include "engine/core/Trackable.h"
#include "game/ads/AdsResult.h"
#include "packages/ads/AdPosition.h"
#include "packages/ads/AdSize.h"
#include "packages/ads/AdValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace packages::ads {
class BannerView;
struct AdError;
} // namespace packages::ads

namespace game {

// One banner place on the screen and its one SDK view. The view's unit is chosen by price
// floor: the high-floor unit, then the medium one, then the default unit; a unit whose load
// fails is dropped for the rest of the run and the next one gets a fresh view. A show asked
// for before the view has loaded is remembered, and the banner shows once it loads.
class BannerAdSlot : public engine::Trackable {
public:
    using PaidCallback = std::function<void(packages::ads::AdValue)>;
    using ShowCallback = std::function<void(AdsResult)>;

    packages::ads::AdPosition BannerPosition = packages::ads::AdPosition::Top;
    int32_t positionX = 0;
    int32_t positionY = 0;
    bool useCustomSize = false;
    packages::ads::AdSize adSize;
    PaidCallback mGetPaidCallback;
    std::string mBannerId;
    std::string mBannerIdHf;
    std::string mBannerIdMf;
    // Try the high and medium floors whatever the country group says.
    bool mShowHfFirst = false;
    // 1 allows the high floor and 2 the medium floor without mShowHfFirst; others neither.
    int32_t countryGroupId = 0;
    bool isInisialized = false;
    // Off: no view is made or loaded and nothing ever shows.
    bool IsBannerEnabled = false;
    std::unique_ptr<packages::ads::BannerView> mBannerAd;
    bool mIsBannerLoaded = false;
    bool mIsBannerShowing = false;
    bool isBannerNeedToShow = false;
    ShowCallback mBannerCallback;

    // Anchored at position.
    BannerAdSlot(packages::ads::AdSize size, std::string bannerId, std::string bannerIdHf, std::string bannerIdMf,
                 bool showHfFirst, bool isInisialize, bool isBannerEnabled, int32_t countryGroup,
                 packages::ads::AdPosition position, PaidCallback getPaidCallback);
    // Placed at x, y.
    BannerAdSlot(packages::ads::AdSize size, std::string bannerId, std::string bannerIdHf, std::string bannerIdMf,
                 bool showHfFirst, bool isInisialize, bool isBannerEnabled, int32_t countryGroup, int32_t x, int32_t y,
                 PaidCallback getPaidCallback);
    ~BannerAdSlot();
    BannerAdSlot(const BannerAdSlot&) = delete;
    BannerAdSlot& operator=(const BannerAdSlot&) = delete;

    // Starts the SDK unless the slot was told it is started already.
    void Initialize();
    bool IsInitialized() const { return isInisialized; }
    void InstanceBanner(const std::string& id);
    // A fresh view for the best usable unit, loading and hidden; none when no unit is left.
    void InitializeBanner();
    void LoadBanner();
    // Shows the loaded banner now, or once it has loaded.
    void ShowBanner(ShowCallback callback);
    void HideBanner();
    void SetPosition(packages::ads::AdPosition position);
    bool IsBannerLoaded() const;
    bool IsBannerShowing() const;
    void DestroyAll();

private:
    enum class Unit { None, High, Medium, Default };

    // The unit the tier preference picks from the ids as they are now.
    Unit chooseUnit() const;
    const std::string& idOf(Unit unit) const;
    void attachHandlers(packages::ads::BannerView& view);
    void onLoaded();
    void onLoadFailed(const packages::ads::AdError& error);
    void answerShow(AdsResult result);
    // Destroys the view; the object itself is kept until the next view replaces it, since
    // its own event may be what asked for the replacement.
    void retireView();

    std::unique_ptr<packages::ads::BannerView> retired_;
};

} // namespace game
