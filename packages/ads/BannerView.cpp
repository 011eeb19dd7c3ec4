/*
 * Runs a banner view from creation to destruction: the constructor registers it with the AdNetwork
 * if one is running, loadAd sends a request whose answer comes back through loadFinished, and
 * destroy unregisters it. Whether it is visible rests on separate loaded, presented and destroyed
 * states, so show and hide can be called at any point of a load.
 */
#include "packages/ads/BannerView.h"

#include "packages/ads/AdNetwork.h"

#include <utility>

namespace packages::ads {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : BannerView(std::move(unitId), size, position, {0, 0}) {}

BannerView::BannerView(std::string unitId, AdSize size, int x, int y)
    : BannerView(std::move(unitId), size, std::nullopt, {x, y}) {}

BannerView::BannerView(std::string unitId, AdSize size, std::optional<AdPosition> position, glm::ivec2 topLeft)
    : AdObject(AdKind::Banner, std::move(unitId)), size_(size), position_(position), topLeft_(topLeft) {
    traceCall("create");
    // A view made while no network runs stays unregistered, and destroy() then skips removeBanner.
    if (AdNetwork* network = AdNetwork::find()) {
        network->addBanner(*this);
        registered_ = true;
    }
}

BannerView::~BannerView() { destroy(); }

void BannerView::loadAd(const AdRequest&) {
    traceCall("load");
    if (destroyed()) return;
    // The captured this does not keep the view alive, and the answer may come after it is gone, so
    // life is tested before this is touched.
    auto finish = [this, life = lifetime()](std::optional<AdError> error, const ResponseInfo&, const AdUnitSettings& unit) {
        if (!life.expired()) loadFinished(std::move(error), unit.paid);
    };
    if (AdNetwork* network = AdNetwork::find()) {
        network->load(unitId(), std::move(finish));
        return;
    }
    AdNetwork::deliverWithoutNetwork([finish = std::move(finish)] { finish(AdNetwork::notRunning(), {}, AdUnitSettings{}); });
}

void BannerView::show() {
    traceCall("show");
    // Sets the flag only; until a load has filled, visible() stays false.
    presented_ = true;
}

void BannerView::hide() {
    traceCall("hide");
    presented_ = false;
}

void BannerView::destroy() {
    // Makes a repeated call do nothing, such as the destructor's after the game has called
    // destroy() itself.
    if (destroyed()) return;
    traceCall("destroy");
    markDestroyed();
    if (!registered_) return;
    registered_ = false;
    if (AdNetwork* network = AdNetwork::find()) network->removeBanner(*this);
}

void BannerView::setPosition(AdPosition position) {
    traceCall("set_position");
    // A view made at x, y becomes anchored here, since frameOn prefers an anchor to the stored
    // corner.
    position_ = position;
}

engine::ui::Rect BannerView::frameOn(glm::ivec2 screen) const {
    const glm::ivec2 extent = size_.on(screen);
    const float w = static_cast<float>(extent.x);
    const float h = static_cast<float>(extent.y);
    // The left edge that puts the banner flush right; half of it centres the banner. A 300 wide
    // banner on an 800 wide screen gives 500 and 250.
    const float right = static_cast<float>(screen.x) - w;
    const float top = static_cast<float>(screen.y) - h;
    const float middleX = right * 0.5f;
    // The stored y counts down from the top and the result counts up from the bottom: y 20 for a
    // 50 high banner on a 600 high screen gives 550 - 20 = 530.
    if (!position_) return {static_cast<float>(topLeft_.x), top - static_cast<float>(topLeft_.y), w, h};
    switch (*position_) {
    case AdPosition::Top: return {middleX, top, w, h};
    case AdPosition::Bottom: return {middleX, 0.0f, w, h};
    case AdPosition::TopLeft: return {0.0f, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {0.0f, 0.0f, w, h};
    case AdPosition::BottomRight: return {right, 0.0f, w, h};
    case AdPosition::Center: return {middleX, top * 0.5f, w, h};
    }
    // Reached only by a value outside the enumerators, which is placed like Top.
    return {middleX, top, w, h};
}

void BannerView::loadFinished(std::optional<AdError> error, const AdValue& paid) {
    if (error) {
        // A failed reload also takes down a banner that an earlier load had made visible.
        loaded_ = false;
        raise("load_failed", onBannerAdLoadFailed, *error);
        return;
    }
    // Both flags are set before the event, so a hide() inside a loaded handler is not overwritten.
    loaded_ = true;
    presented_ = true;
    raise("loaded", onBannerAdLoaded);
    // The impression is paid for only if the game left the fresh banner on screen.
    if (visible()) raise("paid", onAdPaid, paid);
}

} // namespace packages::ads
