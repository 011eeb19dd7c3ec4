/*
 * Runs one banner place from choosing a unit to showing its view. InitializeBanner picks a unit,
 * builds its view, attaches the handlers and starts a hidden load; the view's events then return
 * through those handlers. ShowBanner and onLoaded meet in isBannerNeedToShow, so whichever comes
 * second makes the banner visible. A failed high or medium load empties that unit's id and starts
 * over, which makes the id strings themselves the record of the floors still left.
 */
#include "game/ads/BannerAdSlot.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdRequest.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/MobileAds.h"

#include <utility>

namespace game {

using packages::ads::AdError;
using packages::ads::AdPosition;
using packages::ads::AdSize;
using packages::ads::AdValue;
using packages::ads::BannerView;

BannerAdSlot::BannerAdSlot(AdSize size, std::string bannerId, std::string bannerIdHf, std::string bannerIdMf,
                           bool showHfFirst, bool isInisialize, bool isBannerEnabled, int32_t countryGroup,
                           AdPosition position, PaidCallback getPaidCallback)
    : BannerPosition(position), useCustomSize(false), adSize(size), mGetPaidCallback(std::move(getPaidCallback)),
      mBannerId(std::move(bannerId)), mBannerIdHf(std::move(bannerIdHf)), mBannerIdMf(std::move(bannerIdMf)),
      mShowHfFirst(showHfFirst), countryGroupId(countryGroup), isInisialized(isInisialize),
      IsBannerEnabled(isBannerEnabled) {
    // Only the SDK is started here; the first view waits for InitializeBanner or LoadBanner.
    Initialize();
}

BannerAdSlot::BannerAdSlot(AdSize size, std::string bannerId, std::string bannerIdHf, std::string bannerIdMf,
                           bool showHfFirst, bool isInisialize, bool isBannerEnabled, int32_t countryGroup, int32_t x,
                           int32_t y, PaidCallback getPaidCallback)
    : positionX(x), positionY(y), useCustomSize(true), adSize(size), mGetPaidCallback(std::move(getPaidCallback)),
      mBannerId(std::move(bannerId)), mBannerIdHf(std::move(bannerIdHf)), mBannerIdMf(std::move(bannerIdMf)),
      mShowHfFirst(showHfFirst), countryGroupId(countryGroup), isInisialized(isInisialize),
      IsBannerEnabled(isBannerEnabled) {
    Initialize();
}

// Defined here because the header only forward-declares BannerView, and unique_ptr needs the
// complete type to delete it.
BannerAdSlot::~BannerAdSlot() = default;

void BannerAdSlot::Initialize() {
    if (isInisialized) return;
    // The flag is set by the callback, not by this call, so callers go on without waiting for it.
    // The Ref is tested there because the slot may be gone by then.
    packages::ads::MobileAds::initialize([self = engine::Ref<BannerAdSlot>(this)] {
        if (BannerAdSlot* slot = self.get()) slot->isInisialized = true;
    });
}

// Depends only on the ids and the tier settings. With all three ids set and mShowHfFirst off,
// group 1 gives High, group 2 gives Medium and group 0 gives Default; with it on, High comes first
// for any group.
BannerAdSlot::Unit BannerAdSlot::chooseUnit() const {
    if (!mBannerIdHf.empty() && (mShowHfFirst || countryGroupId == 1)) return Unit::High;
    if (!mBannerIdMf.empty() && (mShowHfFirst || countryGroupId == 2)) return Unit::Medium;
    if (!mBannerId.empty()) return Unit::Default;
    return Unit::None;
}

const std::string& BannerAdSlot::idOf(Unit unit) const {
    switch (unit) {
    case Unit::High: return mBannerIdHf;
    case Unit::Medium: return mBannerIdMf;
    case Unit::Default:
    case Unit::None: break;
    }
    return mBannerId;
}

void BannerAdSlot::InstanceBanner(const std::string& id) {
    retireView();
    mBannerAd = useCustomSize ? std::make_unique<BannerView>(id, adSize, positionX, positionY)
                              : std::make_unique<BannerView>(id, adSize, BannerPosition);
    // A new view has loaded nothing yet, whatever the one before it had.
    mIsBannerLoaded = false;
}

void BannerAdSlot::InitializeBanner() {
    Initialize();
    if (!IsBannerEnabled) return;
    if (mBannerAd) {
        mBannerAd->hide();
        retireView();
    }
    const Unit unit = chooseUnit();
    if (unit == Unit::None) return;
    InstanceBanner(idOf(unit));
    // Attached before the load starts, so that its outcome cannot be missed.
    attachHandlers(*mBannerAd);
    LoadBanner();
    mBannerAd->hide();
    mIsBannerShowing = false;
}

void BannerAdSlot::attachHandlers(BannerView& view) {
    const engine::Ref<BannerAdSlot> self(this);
    view.onBannerAdLoaded.add([self] {
        if (BannerAdSlot* slot = self.get()) slot->onLoaded();
    });
    view.onBannerAdLoadFailed.add([self](AdError error) {
        if (BannerAdSlot* slot = self.get()) slot->onLoadFailed(error);
    });
    view.onAdFullScreenContentOpened.add([self] {
        if (BannerAdSlot* slot = self.get()) slot->answerShow(AdsResult::Finished);
    });
    view.onAdFullScreenContentClosed.add([self] {
        if (BannerAdSlot* slot = self.get()) slot->answerShow(AdsResult::Skipped);
    });
    view.onAdPaid.add([self](AdValue value) {
        if (BannerAdSlot* slot = self.get(); slot && slot->mGetPaidCallback) slot->mGetPaidCallback(value);
    });
}

void BannerAdSlot::LoadBanner() {
    Initialize();
    if (!IsBannerEnabled) return;
    if (!mBannerAd) InitializeBanner();
    if (!mBannerAd) return;
    if (!mIsBannerLoaded) mBannerAd->loadAd(packages::ads::AdRequest{});
}

void BannerAdSlot::ShowBanner(ShowCallback callback) {
    // Replaces the callback of an earlier show, which then hears nothing if it was still waiting.
    mBannerCallback = std::move(callback);
    if (mBannerAd && IsBannerEnabled && mIsBannerLoaded) {
        mBannerAd->show();
        mIsBannerShowing = true;
        return;
    }
    isBannerNeedToShow = true;
}

void BannerAdSlot::onLoaded() {
    mIsBannerLoaded = true;
    if (isBannerNeedToShow) {
        // The view was hidden when its load began; whether or not the SDK presents a fresh
        // banner by itself, a pending show makes it visible. IsBannerShowing stays as it was.
        mBannerAd->show();
    } else {
        mIsBannerShowing = false;
        mBannerAd->hide();
    }
    isBannerNeedToShow = false;
}

void BannerAdSlot::onLoadFailed(const AdError& error) {
    mIsBannerLoaded = false;
    engine::Log::error("aaaMobBanner failed to load_{}_{}_{}", error.code, error.message, error.domain);
    // The ids are unchanged since the view was made, so chooseUnit names the unit that has just
    // failed, and emptying its id moves the next choice down. With mShowHfFirst on, failures step
    // from High to Medium to Default; with it off and group 1, High steps straight to Default, as
    // Medium needs group 2. A failed Default is not tried again here.
    switch (chooseUnit()) {
    case Unit::High:
        mBannerIdHf.clear();
        engine::Log::error("aaaMobBanner Hf fail");
        InitializeBanner();
        break;
    case Unit::Medium:
        mBannerIdMf.clear();
        engine::Log::error("aaaMobBanner Mf fail");
        InitializeBanner();
        break;
    case Unit::Default:
    case Unit::None: break;
    }
}

// The stored callback hears once how the show ended.
void BannerAdSlot::answerShow(AdsResult result) {
    if (!mBannerCallback) return;
    // Taken out before the call, so a callback that starts another show can store a new one
    // without losing it. Once opening has answered Finished, the later close finds nothing to
    // answer.
    ShowCallback callback = std::move(mBannerCallback);
    mBannerCallback = nullptr;
    callback(result);
}

void BannerAdSlot::HideBanner() {
    if (!mBannerAd) return;
    mBannerAd->hide();
    mIsBannerShowing = false;
}

void BannerAdSlot::SetPosition(AdPosition position) {
    if (mBannerAd) mBannerAd->setPosition(position);
}

bool BannerAdSlot::IsBannerLoaded() const { return mBannerAd && IsBannerEnabled && mIsBannerLoaded; }

bool BannerAdSlot::IsBannerShowing() const { return mBannerAd && IsBannerEnabled && mIsBannerShowing; }

void BannerAdSlot::DestroyAll() {
    if (!mBannerAd) return;
    mBannerAd->hide();
    mIsBannerShowing = false;
    // mIsBannerLoaded may stay true, but IsBannerLoaded also needs a view, and InstanceBanner
    // resets the flag for the next one.
    retireView();
}

void BannerAdSlot::retireView() {
    if (!mBannerAd) return;
    mBannerAd->destroy();
    // The assignment frees the view retired before this one, so at most one destroyed view is
    // held.
    retired_ = std::move(mBannerAd);
}

} // namespace game
