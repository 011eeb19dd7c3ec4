/*
 * Simulates an ad network on a clock of its own. Each pollEvents advances clock_, runs the queued
 * work that has come due, then moves the open full-screen ad and the banner page along. Load
 * answers wait in pending_ and are given from there. A full-screen ad goes from show, which fills
 * open_, through present and perhaps earn to close; a tapped banner fills page_ until its closing
 * time. At most one of each is held at a time.
 */
#include "packages/ads/AdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/loop/MainThreadQueue.h"
#include "packages/ads/AdTrace.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/FullScreenAd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace packages::ads {

namespace {

// Frame times add up in double: anything due within this many seconds is due.
constexpr double kTimeSlack = 1e-6;

bool reachable() {
    return engine::Engine::current().application().internetReachability() != engine::NetworkReachability::NotReachable;
}

constexpr std::array<std::pair<std::string_view, AdPosition>, 7> kAnchors{{
    {"top", AdPosition::Top},
    {"bottom", AdPosition::Bottom},
    {"topLeft", AdPosition::TopLeft},
    {"topRight", AdPosition::TopRight},
    {"bottomLeft", AdPosition::BottomLeft},
    {"bottomRight", AdPosition::BottomRight},
    {"center", AdPosition::Center},
}};

std::optional<AdPosition> anchorNamed(std::string_view name) {
    for (const auto& [anchorName, anchor] : kAnchors)
        if (anchorName == name) return anchor;
    return std::nullopt;
}

} // namespace

void AdNetwork::start() {
    config_ = AdNetworkConfig::fromFile(engine::Engine::current().config().contentDir / "config" / "ads.json");
}

void AdNetwork::shutdown() {
    // Queued answers are dropped without being run, and an open ad or page gets no closed event.
    pending_.clear();
    open_.reset();
    page_.reset();
}

void AdNetwork::pollEvents() {
    // The clock moves first, so that the steps below judge by this frame's time.
    clock_ += engine::Time::unscaledDeltaTime();
    runDue();
    advanceOpenAd();
    advanceBannerPage();
}

AdNetwork* AdNetwork::find() { return engine::Engine::running() ? engine::Engine::current().get<AdNetwork>() : nullptr; }

void AdNetwork::deliverWithoutNetwork(std::function<void()> work) {
    static bool toldNoNetwork = false;
    static bool toldNoEngine = false;
    if (engine::Engine::running()) {
        // exchange returns the old flag, so each warning is given once per process, not once per
        // engine.
        if (!std::exchange(toldNoNetwork, true))
            engine::Log::warning("The ads SDK is used while no AdNetwork runs: loads fail with \"Ad network not running\"");
        engine::Engine::current().mainThread().post(std::move(work));
    } else if (!std::exchange(toldNoEngine, true)) {
        engine::Log::warning("The ads SDK is used while no engine runs: its answers are dropped");
    }
}

AdError AdNetwork::notRunning() { return {AdError::kInternalError, "Ad network not running", AdError::kDomain}; }

void AdNetwork::load(const std::string& unitId, LoadDone done) {
    // Reachability is judged at the request, not at the answer. An offline load has no latency and
    // fails at the next runDue.
    const bool offline = !reachable();
    const double latency = offline ? 0.0 : config_.unit(unitId).latencySeconds;
    schedule(latency, true, [this, unitId, offline, done = std::move(done)] {
        // A copy: the callback may change the configuration.
        const AdUnitSettings unit = config_.unit(unitId);
        std::optional<AdError> error;
        if (offline)
            error = AdError{AdError::kNetworkError, "Network error", AdError::kDomain};
        else if (!unit.fill)
            error = unit.error;
        // nextResponse runs only on success, so a failed load uses up no response number.
        done(error, error ? ResponseInfo{} : nextResponse(unitId), unit);
    });
}

void AdNetwork::show(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onUserEarnedReward) {
    if (!ad->canShowAd()) {
        failToOpen(ad, ad->shown_ ? "The ad was already shown" : "The ad is not loaded");
        return;
    }
    if (open_) {
        failToOpen(ad, "Another full-screen ad is open");
        return;
    }
    // Marked only now: an ad refused because another is open stays unmarked, while one configured
    // to fail is used up.
    ad->markShown();
    const AdUnitSettings& unit = config_.unit(ad->unitId());
    if (unit.failToOpen) {
        failToOpen(ad, "The ad failed to open");
        return;
    }
    const bool rewards = grantsReward(ad->kind());
    // open_ is filled at once, before present runs, so a second show in the same frame is refused.
    // Both times count from this call: at clock_ 10 with openSeconds 5, the ad closes at 15.
    open_ = OpenAd{std::move(ad), std::move(onUserEarnedReward), unit, clock_ + unit.openSeconds, clock_ + unit.rewardSeconds, false, rewards};
    deliver([this] { present(); });
}

void AdNetwork::addBanner(BannerView& banner) {
    sayItIsSimulated();
    // Held without ownership, so a banner has to be removed before it goes away.
    banners_.push_back(&banner);
}

void AdNetwork::removeBanner(BannerView& banner) { std::erase(banners_, &banner); }

void AdNetwork::completeLoads() {
    // Loads still waiting become due now, while other queued work keeps its time. min leaves an
    // overdue load its earlier place in the order.
    for (Pending& pending : pending_)
        if (pending.isLoad) pending.due = std::min(pending.due, clock_);
}

bool AdNetwork::closeOpenAd() {
    if (!open_) return false;
    // Takes effect in advanceOpenAd, once the ad is presented. A reward whose time has not come by
    // then is not given.
    open_->closesAt = clock_;
    return true;
}

bool AdNetwork::clickOpenAd() {
    if (!open_ || !open_->presented) return false;
    // The lambda holds the ad itself, so the click does not depend on open_ still being set.
    deliver([ad = open_->ad] { ad->raise("clicked", ad->onAdClicked); });
    return true;
}

bool AdNetwork::earnReward() {
    if (!open_ || !open_->rewardDue) return false;
    open_->rewardAt = clock_;
    return true;
}

bool AdNetwork::tapBanner(BannerView& banner) {
    if (!banner.visible() || open_ || page_) return false;
    // The lifetime is kept beside the raw pointer and tested before the pointer is used, since the
    // banner may be gone by then.
    page_ = BannerPage{&banner, banner.lifetime(), clock_ + config_.unit(banner.unitId()).pageSeconds};
    deliver([this] {
        if (page_ && !page_->life.expired()) page_->banner->raise("opened", page_->banner->onAdFullScreenContentOpened);
    });
    return true;
}

BannerView* AdNetwork::visibleBanner(std::string_view anchorOrUnit) const {
    const std::optional<AdPosition> anchor = anchorNamed(anchorOrUnit);
    // The first banner added wins. An anchor name is matched by position alone, so a unit whose id
    // is "top" cannot be found by that id.
    for (BannerView* banner : banners_)
        if (banner->visible() && (anchor ? banner->position() == anchor : banner->unitId() == anchorOrUnit)) return banner;
    return nullptr;
}

bool AdNetwork::closeBannerPage() {
    if (!page_) return false;
    page_->closesAt = clock_;
    return true;
}

int AdNetwork::secondsUntilClose() const {
    if (!open_) return 0;
    // Rounds up, so 4.2 s left gives 5. Taking off the slack keeps 3.0000000001 from giving 4.
    return static_cast<int>(std::ceil(std::max(0.0, open_->closesAt - clock_) - kTimeSlack));
}

std::vector<BannerView*> AdNetwork::banners() const {
    std::vector<BannerView*> live;
    std::copy_if(banners_.begin(), banners_.end(), std::back_inserter(live), [](const BannerView* b) { return !b->destroyed(); });
    return live;
}

void AdNetwork::schedule(double seconds, bool isLoad, std::function<void()> work) {
    sayItIsSimulated();
    pending_.push_back({clock_ + seconds, isLoad, std::move(work)});
}

// Work scheduled while this runs waits for the next frame, so no answer comes inside the
// call that asked for it.
void AdNetwork::runDue() {
    // Ten frames of 0.1 s add up to just under 1.0; with the slack, work due at 1.0 still runs in
    // the tenth.
    const auto notDue = std::stable_partition(pending_.begin(), pending_.end(),
                                              [this](const Pending& p) { return p.due > clock_ + kTimeSlack; });
    // The due work is moved out before it runs, because a callback may add to pending_ and so
    // invalidate iterators into it.
    std::vector<Pending> due(std::make_move_iterator(notDue), std::make_move_iterator(pending_.end()));
    pending_.erase(notDue, pending_.end());
    // Entries with equal times keep the order they were queued in.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (Pending& pending : due) pending.work();
}

void AdNetwork::failToOpen(const std::shared_ptr<FullScreenAd>& ad, std::string message) {
    deliver([ad, error = AdError{AdError::kCannotOpen, std::move(message), AdError::kDomain}] {
        ad->raise("failed_to_open", ad->onAdFullScreenContentFailed, error);
    });
}

void AdNetwork::present() {
    if (!open_ || open_->presented) return;
    const std::shared_ptr<FullScreenAd> ad = open_->ad;
    // Destroyed before it came up: it never opens.
    if (ad->destroyed()) {
        open_.reset();
        return;
    }
    open_->presented = true;
    const AdValue paid = open_->unit.paid;
    ad->raise("opened", ad->onAdFullScreenContentOpened);
    ad->raise("impression", ad->onAdImpressionRecorded);
    ad->raise("paid", ad->onAdPaid, paid);
    // The app hears opened, impression and paid before it is paused.
    engine::Engine::current().setApplicationPaused(true);
}

void AdNetwork::advanceOpenAd() {
    if (!open_ || !open_->presented) return;
    if (open_->rewardDue && clock_ + kTimeSlack >= open_->rewardAt) earn();
    // Earning comes first, so a reward due in the closing frame is still given. open_ is tested
    // again because earn calls the app's handler.
    if (open_ && clock_ + kTimeSlack >= open_->closesAt) close();
}

void AdNetwork::earn() {
    // Cleared before the handler runs, so that the reward is given once. A destroyed ad uses it up
    // without giving it.
    open_->rewardDue = false;
    const FullScreenAd& ad = *open_->ad;
    if (ad.destroyed()) return;
    const Reward reward = open_->unit.reward;
    ad.traceEvent("earned_reward", {{"type", reward.type}, {"amount", reward.amount}});
    if (open_->onUserEarnedReward) open_->onUserEarnedReward(reward);
}

// The app comes back before the ad says it has closed, as on a phone.
void AdNetwork::close() {
    const std::shared_ptr<FullScreenAd> ad = std::move(open_->ad);
    // Emptied before the handlers run, so that a closed handler can show the next ad straight
    // away.
    open_.reset();
    engine::Engine::current().setApplicationPaused(false);
    ad->raise("closed", ad->onAdFullScreenContentClosed);
}

void AdNetwork::advanceBannerPage() {
    if (!page_ || clock_ + kTimeSlack < page_->closesAt) return;
    // Copied and cleared first, so that page_ is already free when the closed handler runs.
    const BannerPage page = *page_;
    page_.reset();
    if (!page.life.expired()) page.banner->raise("closed", page.banner->onAdFullScreenContentClosed);
}

// Said when the SDK is first used rather than at start-up, so runs that show no ad stay quiet.
void AdNetwork::sayItIsSimulated() {
    if (std::exchange(toldSimulated_, true)) return;
    engine::Log::info("Ads are simulated: no ad is requested from a real ad network");
}

ResponseInfo AdNetwork::nextResponse(const std::string& unitId) {
    // With responses_ at 4, unit "u" gets "sim-u-5"; the count is not kept per unit.
    return {"sim-" + unitId + "-" + std::to_string(++responses_), "SimulatedAdapter"};
}

} // namespace packages::ads
