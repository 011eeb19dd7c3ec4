/*
 * Runs the game's full-screen ads and two banner slots. start schedules Initialization, which
 * starts the SDK and requests the units; request loads one, onLoaded keeps the ad in its member,
 * and attachHandlers hooks its events, so an ad that closes or fails to open leads to a request
 * for the same unit. Callers use the Show methods, which take the first ready ad in a fixed order.
 * A closing rewarded ad leads to OncompleteRewarded, which looks for raised flags on the garage,
 * store and game session.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"
#include "game/ads/BannerAdSlot.h"
#include "game/frontend/InventoryController.h"
#include "game/frontend/StoreManager.h"
#include "game/gameplay/GameController.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdRequest.h"
#include "packages/ads/AppOpenAd.h"
#include "packages/ads/InterstitialAd.h"
#include "packages/ads/MobileAds.h"
#include "packages/ads/RewardedAd.h"
#include "packages/ads/RewardedInterstitialAd.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

using packages::ads::AdError;
using packages::ads::AdValue;

// What sets one kind of full-screen ad apart in loading and in its handlers' lines.
struct AdKindRules {
    // Says when loadingLine is logged; WithDebugs needs showDebugs to be set at the moment of the
    // request.
    enum class LoadStartLine { Never, Always, WithDebugs };

    std::string_view title; // starts every event line: "<title> was clicked."
    std::string_view loadingLine;
    LoadStartLine loadStartLine;
    // Empty: the load's outcome is not logged.
    std::string_view loadedLine;
    std::string_view failedToLoadLine;
    // Makes request itself refuse once DoNotShowAds is stored, so a reload after closing is
    // stopped too. Of the four kinds, interstitials alone set it.
    bool switchedOffByStoreFlag;
    bool dispatchesRewardOnClose;
};

namespace {

using Rules = AdKindRules;

// These four rule sets live as long as the program, and must: load callbacks and ad handlers keep
// a reference or pointer to them after request has returned.
constexpr Rules kAppOpen{"App open ad", "Loading the app open ad.", Rules::LoadStartLine::Always,
                         "App open ad loaded with response : ", "app open ad failed to load an ad with error : ", false,
                         false};
constexpr Rules kInterstitial{"Interstitial ad", "", Rules::LoadStartLine::Never,
                              "Interstitial ad loaded with response : ",
                              "interstitial ad failed to load an ad with error : ", true, false};
constexpr Rules kRewarded{"Rewarded ad", "Loading the rewarded ad.", Rules::LoadStartLine::WithDebugs, "", "", false, true};
constexpr Rules kRewardedInterstitial{"Rewarded interstitial ad", "Loading the rewarded interstitial ad.",
                                      Rules::LoadStartLine::WithDebugs, "", "", false, true};

// True means show was called, not that the ad opened; a failure to open arrives through
// onAdFullScreenContentFailed. The branch is chosen at compile time: a type whose show takes no
// argument gets the first, others are given a reward callback that does nothing.
template <class Ad>
bool showIfReady(const std::shared_ptr<Ad>& ad) {
    if (!ad || !ad->canShowAd()) return false;
    // The reward is granted when the ad closes, not when the SDK says it was earned.
    if constexpr (requires { ad->show(); })
        ad->show();
    else
        ad->show([](packages::ads::Reward) {});
    return true;
}

// Shows the first ad of the list that is ready; false when none is.
template <class... Ads>
bool showFirstReady(const std::shared_ptr<Ads>&... ads) {
    // The fold goes left to right and stops at the first true, so argument order is priority and
    // at most one ad is shown: with the first null and the second ready, the third is not even
    // asked.
    return (showIfReady(ads) || ...);
}

} // namespace

AdManager::AdManager() = default;
AdManager::~AdManager() = default;

// The operations listed take no arguments. ShowBanner and ShowRectBanner take a callback and are
// not among them; ShowSmallBanner reaches the same slot as ShowBanner without one.
void AdManager::describe(engine::TypeBuilder<AdManager>& b) {
    b.field("adIds", &AdManager::adIds)
        .contentPath("adIds", &AdManager::adIds)
        .field("showDebugs", &AdManager::showDebugs)
        .field("gameplay", &AdManager::gameplay)
        .field("complete", &AdManager::complete)
        .runtime("isAdVisible", &AdManager::isAdVisible)
        .runtime("isPaused", &AdManager::isPaused)
        .runtime("isAdDisplayed", &AdManager::isAdDisplayed)
        .operation("Initialization", &AdManager::Initialization)
        .operation("RequestAppOpenAdHf", &AdManager::RequestAppOpenAdHf)
        .operation("RequestAppOpenAdMf", &AdManager::RequestAppOpenAdMf)
        .operation("RequestAppOpenAdLf", &AdManager::RequestAppOpenAdLf)
        .operation("RequestInterstitialCustom", &AdManager::RequestInterstitialCustom)
        .operation("RequestInterstitialHf", &AdManager::RequestInterstitialHf)
        .operation("RequestInterstitialMf", &AdManager::RequestInterstitialMf)
        .operation("RequestInterstitialLf", &AdManager::RequestInterstitialLf)
        .operation("RequestRewardedHf", &AdManager::RequestRewardedHf)
        .operation("RequestRewardedMf", &AdManager::RequestRewardedMf)
        .operation("RequestRewardedLf", &AdManager::RequestRewardedLf)
        .operation("RequestInterstitialRewardedHf", &AdManager::RequestInterstitialRewardedHf)
        .operation("RequestInterstitialRewardedMf", &AdManager::RequestInterstitialRewardedMf)
        .operation("RequestInterstitialRewardedLf", &AdManager::RequestInterstitialRewardedLf)
        .operation("ShowInterstitialAd", &AdManager::ShowInterstitialAd)
        .operation("ShowRewarded", &AdManager::ShowRewarded)
        .operation("ShowAppOpenAd", &AdManager::ShowAppOpenAd)
        .operation("OncompleteRewarded", &AdManager::OncompleteRewarded)
        .operation("InitializeBanner", &AdManager::InitializeBanner)
        .operation("InitializeRectBanner", &AdManager::InitializeRectBanner)
        .operation("HideBanner", &AdManager::HideBanner)
        .operation("HideRectBanner", &AdManager::HideRectBanner)
        .operation("ShowSmallBanner", &AdManager::ShowSmallBanner);
}

// Can find the manager before its awake has run, and marks it to outlive scene changes just as
// awake would. With no manager the result is null and nothing is cached, so the next call searches
// again.
AdManager* AdManager::Instance() {
    if (!_instance) {
        AdManager* found = engine::Engine::current().findFirst<AdManager>();
        if (!found) return nullptr;
        _instance = found;
        engine::Engine::current().scenes().dontDestroyOnLoad(found->sceneObject());
    }
    return _instance.get();
}

void AdManager::awake() {
    if (_instance && _instance.get() != this) {
        // The first manager keeps its loaded ads; this copy came with a later scene.
        engine::Engine::current().destroyImmediate(sceneObject());
        return;
    }
    // Already set to this object when Instance was called before awake; the ids below still have
    // to be loaded in that case.
    if (!_instance) {
        _instance = this;
        engine::Engine::current().scenes().dontDestroyOnLoad(sceneObject());
    }
    ids_ = AdIds::load(engine::Engine::current().config().contentDir, adIds);
}

void AdManager::start() {
    // Without the internet at the first frame the run goes without ads, even if it comes back.
    if (engine::Engine::current().application().internetReachability() == engine::NetworkReachability::NotReachable)
        return;
    invoke(&AdManager::Initialization, kInitializationDelay);
}

void AdManager::update() {
    if (!complete) return;
    // Cleared first, so if complete is raised again during the call it is handled on the next
    // update.
    complete = false;
    OncompleteRewarded();
}

// The key's presence decides, not its value: a stored 0 switches ads off as well.
bool AdManager::adsSwitchedOff() { return engine::Engine::current().store().hasKey("DoNotShowAds"); }

void AdManager::Initialization() {
    // Nothing waits for the SDK to finish starting: the loads are made at once.
    packages::ads::MobileAds::initialize([] {});
    // Covers app open ads, interstitials and banners. The rewarded requests below are made whether
    // or not the key is stored, and ShowRewarded does not check it either.
    if (!adsSwitchedOff()) {
        RequestAppOpenAdHf();
        RequestAppOpenAdMf();
        RequestAppOpenAdLf();
        RequestInterstitialCustom();
        RequestInterstitialHf();
        RequestInterstitialMf();
        RequestInterstitialLf();
        InitializeBanner();
        InitializeRectBanner();
        // The top banner shows as soon as it has loaded.
        if (_smartBannerAd) _smartBannerAd->ShowBanner({});
        // The rectangle banner is prepared here but hidden until it is asked for, as by
        // ShowRectBanner.
        HideRectBanner();
    }
    RequestRewardedHf();
    RequestRewardedMf();
    RequestRewardedLf();
    RequestInterstitialRewardedHf();
    RequestInterstitialRewardedMf();
    RequestInterstitialRewardedLf();
    if (showDebugs) engine::Log::info("<color=green>Calling :- Initialized AD </color>");
}

// Each load operation loads its own unit again; handlers that reload call it, never another tier.
void AdManager::RequestAppOpenAdHf() {
    request(&AdManager::appOpenAdHf, &AdIds::appOpenIdHf, kAppOpen, &AdManager::RequestAppOpenAdHf);
}
void AdManager::RequestAppOpenAdMf() {
    request(&AdManager::appOpenAdMf, &AdIds::appOpenIdMf, kAppOpen, &AdManager::RequestAppOpenAdMf);
}
void AdManager::RequestAppOpenAdLf() {
    request(&AdManager::appOpenAdLf, &AdIds::appOpenIdLf, kAppOpen, &AdManager::RequestAppOpenAdLf);
}
void AdManager::RequestInterstitialCustom() {
    request(&AdManager::_interstitialCustom, &AdIds::interstitialCustomId, kInterstitial,
            &AdManager::RequestInterstitialCustom);
}
void AdManager::RequestInterstitialHf() {
    request(&AdManager::_interstitialHf, &AdIds::interstitialIdHf, kInterstitial, &AdManager::RequestInterstitialHf);
}
void AdManager::RequestInterstitialMf() {
    request(&AdManager::_interstitialMf, &AdIds::interstitialIdMf, kInterstitial, &AdManager::RequestInterstitialMf);
}
void AdManager::RequestInterstitialLf() {
    request(&AdManager::_interstitialLf, &AdIds::interstitialIdLf, kInterstitial, &AdManager::RequestInterstitialLf);
}
void AdManager::RequestRewardedHf() {
    request(&AdManager::_rewardedHf, &AdIds::rewardedHfId, kRewarded, &AdManager::RequestRewardedHf);
}
void AdManager::RequestRewardedMf() {
    request(&AdManager::_rewardedMf, &AdIds::rewardedMfId, kRewarded, &AdManager::RequestRewardedMf);
}
void AdManager::RequestRewardedLf() {
    request(&AdManager::_rewardedLf, &AdIds::rewardedLfId, kRewarded, &AdManager::RequestRewardedLf);
}
void AdManager::RequestInterstitialRewardedHf() {
    request(&AdManager::_rewardedInterstitialHf, &AdIds::interstitialRewardHfId, kRewardedInterstitial,
            &AdManager::RequestInterstitialRewardedHf);
}
void AdManager::RequestInterstitialRewardedMf() {
    request(&AdManager::_rewardedInterstitialMf, &AdIds::interstitialRewardMfId, kRewardedInterstitial,
            &AdManager::RequestInterstitialRewardedMf);
}
void AdManager::RequestInterstitialRewardedLf() {
    request(&AdManager::_rewardedInterstitialLf, &AdIds::interstitialRewardLfId, kRewardedInterstitial,
            &AdManager::RequestInterstitialRewardedLf);
}

// One body for all thirteen load operations: field says where the ad is kept, unit which id to
// load, kind how to log and react, and reload which operation runs after the ad closes or fails to
// open. RequestRewardedMf, for example, passes _rewardedMf, rewardedMfId, kRewarded and itself.
template <class Ad>
void AdManager::request(std::shared_ptr<Ad> AdManager::*field, std::string AdIds::*unit, const AdKindRules& kind,
                        void (AdManager::*reload)()) {
    // The spent ad stays in its field then, and is never shown: showing checks the flag too.
    if (kind.switchedOffByStoreFlag && adsSwitchedOff()) return;
    // The old ad goes before the new load starts, so the member is null until the load succeeds
    // and the Show methods pass over this unit in the meantime.
    if (std::shared_ptr<Ad>& held = this->*field) {
        held->destroy();
        held.reset();
    }
    if (kind.loadStartLine == Rules::LoadStartLine::Always ||
        (kind.loadStartLine == Rules::LoadStartLine::WithDebugs && showDebugs))
        engine::Log::info(kind.loadingLine);
    // The load may finish after the manager is gone, so the callback holds a Ref instead of this.
    // kind is captured by reference, so it must be one of the constants above, not a local.
    Ad::load(ids_.*unit, packages::ads::AdRequest{},
             [self = engine::Ref<AdManager>(this), field, &kind, reload](std::shared_ptr<Ad> ad,
                                                                        std::optional<AdError> error) {
                 if (AdManager* manager = self.get())
                     manager->onLoaded(field, kind, reload, std::move(ad), error ? &*error : nullptr);
             });
}

// Ends a load begun by request. Success needs both an ad and no error; otherwise the member is
// left untouched.
template <class Ad>
void AdManager::onLoaded(std::shared_ptr<Ad> AdManager::*field, const AdKindRules& kind, void (AdManager::*reload)(),
                         std::shared_ptr<Ad> ad, const AdError* error) {
    if (!ad || error) {
        // A failed unit stays empty for the rest of the run.
        if (!kind.failedToLoadLine.empty())
            engine::Log::error("{}{}", kind.failedToLoadLine, error ? error->toString() : std::string());
        return;
    }
    if (!kind.loadedLine.empty()) engine::Log::info("{}{}", kind.loadedLine, ad->getResponseInfo().toString());
    this->*field = ad;
    // A reload brings a new ad object, so the handlers are attached after each successful load.
    attachHandlers(*ad, kind, reload);
}

void AdManager::attachHandlers(packages::ads::FullScreenAd& ad, const AdKindRules& kind, void (AdManager::*reload)()) {
    // The handlers run after this call has returned, so they copy the Ref and the rules pointer
    // rather than refer to locals.
    const engine::Ref<AdManager> self(this);
    const AdKindRules* rules = &kind;
    ad.onAdPaid.add([rules](AdValue paid) { engine::Log::info("{} paid {} {}.", rules->title, paid.value, paid.currencyCode); });
    ad.onAdImpressionRecorded.add([rules] { engine::Log::info("{} recorded an impression.", rules->title); });
    ad.onAdClicked.add([rules] { engine::Log::info("{} was clicked.", rules->title); });
    ad.onAdFullScreenContentOpened.add([self, rules] {
        // Lowered again by the next onApplicationPause, not by the close handler.
        if (AdManager* manager = self.get()) manager->isAdVisible = true;
        engine::Log::info("{} full screen content opened.", rules->title);
    });
    ad.onAdFullScreenContentClosed.add([self, rules, reload] {
        if (AdManager* manager = self.get()) {
            if (rules->dispatchesRewardOnClose) manager->OncompleteRewarded();
            (manager->*reload)();
        }
        engine::Log::info("{} full screen content closed.", rules->title);
    });
    ad.onAdFullScreenContentFailed.add([self, rules, reload](AdError error) {
        // No reward for an ad that never opened; the request flag stays raised.
        if (AdManager* manager = self.get()) (manager->*reload)();
        engine::Log::error("{} failed to open full screen content with error : {}", rules->title, error.toString());
    });
}

void AdManager::ShowInterstitialAd() {
    // An interstitial loaded before the key was stored can still sit in its member, so the key is
    // checked here too.
    if (adsSwitchedOff()) return;
    try {
        showFirstReady(_interstitialCustom, _interstitialHf, _interstitialMf, _interstitialLf);
    } catch (const std::exception&) {
        // A failing show costs the player nothing; the game carries on.
    }
}

// The request flag on the garage, store or session has to be up by the time the ad closes, because
// the close handler learns from those flags what to grant. If no ad is ready the call returns
// silently and the flags stay as they were.
void AdManager::ShowRewarded() {
    try {
        showFirstReady(_rewardedHf, _rewardedInterstitialHf, _rewardedMf, _rewardedInterstitialMf, _rewardedLf,
                       _rewardedInterstitialLf);
    } catch (const std::exception&) {
        // The raiser's flag stays raised for the next rewarded ad that closes.
    }
}

void AdManager::ShowAppOpenAd() {
    if (!showFirstReady(appOpenAdHf, appOpenAdMf, appOpenAdLf)) engine::Log::error("App open ad is not ready yet.");
}

// Leaving the app sets isPaused and clears isAdDisplayed; coming back finds isPaused set, clears
// it and tries an app open ad. When our own ad opens, isAdVisible swallows the pause, so isPaused
// stays false and the resume after the ad ends at the isPaused check without another ad.
void AdManager::onApplicationPause(bool pause) {
    // Our own full-screen ad sends the app to the background as it opens: that trip is not
    // a return from the home screen.
    if (isAdVisible) {
        isAdVisible = false;
        return;
    }
    if (pause) {
        if (!isPaused) {
            isPaused = true;
            isAdDisplayed = false;
        }
        return;
    }
    if (!isPaused) return;
    isPaused = false;
    if (!isAdDisplayed) {
        ShowAppOpenAd();
        // Set whether or not an ad was ready, so one return makes a single attempt.
        isAdDisplayed = true;
    }
    engine::Log::info("User has returned to the app from the home screen.");
}

// The raised flags tell who asked for the ad. Each is lowered before its effect runs, so one
// request is granted once. The three checks are independent: two raised flags are both served by
// one ad, and an object that does not exist is passed over.
void AdManager::OncompleteRewarded() {
    if (InventoryController* garage = InventoryController::instance.get(); garage && garage->isUnlockByAD) {
        garage->isUnlockByAD = false;
        garage->AfteradUnlockItem();
    }
    if (StoreManager* store = StoreManager::instance.get(); store && store->_isRewardedAD) {
        store->_isRewardedAD = false;
        // The same name reads without an argument and writes with one: a count of 2 becomes 3
        // before the store is told.
        DataController::RewardGranted(DataController::RewardGranted() + 1);
        store->RewardGranted();
    }
    if (GameController* session = GameController::Instance.get(); session && session->isSkipLevel) {
        session->isSkipLevel = false;
        // Next below runs with or without a progress store; what is lost without one is the
        // unlock.
        if (DataController* progress = DataController::instance())
            progress->SetUnlockLevel(ApplicationController::SelectedLevel);
        else
            engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; the skipped level is not recorded");
        session->Next();
    }
}

void AdManager::InitializeBanner() {
    if (adsSwitchedOff()) return;
    // The slot is built once and then reused, with the ids awake loaded. They go in as bannerId,
    // bannerHfId, bannerMfId, all plain strings, so the compiler would not notice a swap.
    if (!_smartBannerAd)
        _smartBannerAd = std::make_unique<BannerAdSlot>(packages::ads::AdSize::anchoredAdaptiveBannerFullWidth(),
                                                        ids_.bannerId, ids_.bannerHfId, ids_.bannerMfId, true, true,
                                                        true, 0, packages::ads::AdPosition::Top, nullptr);
    _smartBannerAd->InitializeBanner();
}

void AdManager::InitializeRectBanner() {
    if (adsSwitchedOff()) return;
    // Same pattern as the top banner, with the rectangle ids in the order Lf, Hf, Mf.
    if (!_rectBannerAd)
        _rectBannerAd = std::make_unique<BannerAdSlot>(packages::ads::AdSize::mediumRectangle(), ids_.rectBannerLfId,
                                                       ids_.rectBannerHfId, ids_.rectBannerMfId, true, true, true, 0,
                                                       packages::ads::AdPosition::BottomLeft, nullptr);
    _rectBannerAd->InitializeBanner();
}

// The slot is null until its Initialize method has built it; the callback is then told Skipped. An
// empty callback is tested for because calling one throws std::bad_function_call.
void AdManager::showBannerOf(BannerAdSlot* slot, std::function<void(AdsResult)> callback) {
    if (slot)
        slot->ShowBanner(std::move(callback));
    else if (callback)
        callback(AdsResult::Skipped);
}

void AdManager::ShowBanner(std::function<void(AdsResult)> callback) {
    if (adsSwitchedOff()) return;
    showBannerOf(_smartBannerAd.get(), std::move(callback));
}

void AdManager::ShowRectBanner(std::function<void(AdsResult)> callback) {
    if (adsSwitchedOff()) return;
    showBannerOf(_rectBannerAd.get(), std::move(callback));
}

// Does not look at DoNotShowAds, so a banner already up can still be taken down after the key is
// stored.
void AdManager::HideBanner() {
    if (_smartBannerAd) _smartBannerAd->HideBanner();
}

void AdManager::HideRectBanner() {
    if (_rectBannerAd) _rectBannerAd->HideBanner();
}

void AdManager::ShowSmallBanner() {
    if (_smartBannerAd) _smartBannerAd->ShowBanner({});
}

// These four answer false while the slot has not been built.
bool AdManager::IsBannerLoaded() const { return _smartBannerAd && _smartBannerAd->IsBannerLoaded(); }
bool AdManager::IsBannerShowing() const { return _smartBannerAd && _smartBannerAd->IsBannerShowing(); }
bool AdManager::IsRectBannerLoaded() const { return _rectBannerAd && _rectBannerAd->IsBannerLoaded(); }
bool AdManager::IsRectBannerShowing() const { return _rectBannerAd && _rectBannerAd->IsBannerShowing(); }

} // namespace game
