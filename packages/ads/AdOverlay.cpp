/*
 * Draws the simulated network's ads over the game and passes presses on them back to the network.
 * What is open or visible is asked of the network for each draw and each press, so the overlay
 * keeps only the presses it has claimed. claimsPointer records what lies under a pointer, and
 * pointerDown then acts on that record. Drawing goes from the bottom layer up and hit testing from
 * the top down, and the two must agree.
 */
#include "packages/ads/AdOverlay.h"

#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/UiRenderer.h"
#include "packages/ads/AdNetwork.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/FullScreenAd.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace packages::ads {
namespace {

constexpr glm::vec4 kCurtain{0.05f, 0.06f, 0.09f, 1.0f};
constexpr glm::vec4 kPageFace{0.93f, 0.94f, 0.96f, 1.0f};
// Opaque: the world never shows through a banner.
constexpr glm::vec4 kBannerFace{0.957f, 0.948f, 0.888f, 1.0f};
constexpr glm::vec4 kBannerEdge{0.55f, 0.55f, 0.50f, 1.0f};
constexpr glm::vec4 kBadge{0.98f, 0.76f, 0.15f, 1.0f};
constexpr glm::vec4 kLight{0.96f, 0.96f, 0.98f, 1.0f};
constexpr glm::vec4 kDark{0.10f, 0.10f, 0.12f, 1.0f};
constexpr glm::vec4 kCloseFace{0.85f, 0.85f, 0.88f, 1.0f};
constexpr float kCloseSide = 56.0f;
constexpr float kMargin = 16.0f;
constexpr float kEdge = 2.0f;

std::string_view kindTitle(AdKind kind) {
    switch (kind) {
    case AdKind::AppOpen: return "App open ad";
    case AdKind::Interstitial: return "Interstitial ad";
    case AdKind::Rewarded: return "Rewarded ad";
    case AdKind::RewardedInterstitial: return "Rewarded interstitial ad";
    case AdKind::Banner: return "Banner ad";
    }
    // Reached only by a value outside the cases above. Leaving out a default label lets the
    // compiler warn when a new kind is not handled.
    return "Ad";
}

glm::vec2 middleOf(glm::ivec2 screen) { return glm::vec2(screen) * 0.5f; }

} // namespace

void AdOverlay::start() {
    auto& engine = engine::Engine::current();
    renderer_ = engine.get<engine::RenderSystem>();
    // Without a renderer nothing is drawn, so no pointers are listened for either.
    if (!renderer_) return;
    renderer_->addOverlay(*this);
    if (auto* window = engine.get<engine::WindowSystem>()) {
        window->addListener(*this);
        listening_ = true;
        // Until a size is passed on, the network lays banners out on its initial 1280 x 720.
        screenResized(window->window().drawableSize());
    }
}

void AdOverlay::shutdown() {
    auto& engine = engine::Engine::current();
    if (renderer_) renderer_->removeOverlay(*this);
    renderer_ = nullptr;
    // Removed only if start added it; start may have found no renderer or no window.
    if (auto* window = engine.get<engine::WindowSystem>(); window && listening_) window->removeListener(*this);
    listening_ = false;
    pressed_.clear();
}

// Returning true keeps the pointer from the game. The target is stored under the pointer's id, so
// several fingers can each hold their own.
bool AdOverlay::claimsPointer(int32_t id, glm::vec2 position) {
    Press press{};
    if (!targetAt(position, press)) return false;
    pressed_[id] = press;
    return true;
}

// The position is not tested again: the target found by claimsPointer decides, and a pointer
// without a record is ignored. The action runs on the press, not on the release.
void AdOverlay::pointerDown(int32_t id, glm::vec2) {
    const auto found = pressed_.find(id);
    if (found == pressed_.end()) return;
    switch (found->second.target) {
    case Target::CloseButton: network_.closeOpenAd(); break;
    case Target::FullScreenAd: network_.clickOpenAd(); break;
    case Target::PageCloseButton: network_.closeBannerPage(); break;
    // A press elsewhere on the page does nothing, but it was still claimed, so it does not reach
    // the game underneath.
    case Target::Page: break;
    case Target::Banner: network_.tapBanner(*found->second.banner); break;
    }
}

void AdOverlay::screenResized(glm::ivec2 size) { network_.screen(size); }

// y grows upwards, so this is the top right corner. On 1280 x 720 the button starts at 1280 - 16 -
// 56 = 1208 and 720 - 16 - 56 = 648, and ends 16 short of both edges.
engine::ui::Rect AdOverlay::closeButtonOn(glm::ivec2 screen) {
    return {static_cast<float>(screen.x) - kMargin - kCloseSide, static_cast<float>(screen.y) - kMargin - kCloseSide,
            kCloseSide, kCloseSide};
}

bool AdOverlay::targetAt(glm::vec2 position, Press& out) const {
    const glm::ivec2 screen = network_.screen();
    const bool onClose = closeButtonOn(screen).contains(position);
    // An open ad or page covers the whole screen, so a position anywhere hits it and the banners
    // below are not tried. The ad is asked first, as in drawOverlay.
    if (network_.openAd()) {
        out = {onClose ? Target::CloseButton : Target::FullScreenAd};
        return true;
    }
    if (network_.bannerPageOf()) {
        out = {onClose ? Target::PageCloseButton : Target::Page};
        return true;
    }
    // The newest banner is drawn on top, so it takes the tap.
    const std::vector<BannerView*> banners = network_.banners();
    // banners() lists the oldest first, so the search runs backwards; hidden banners are passed
    // over.
    const auto hit = std::find_if(banners.rbegin(), banners.rend(), [&](const BannerView* b) {
        return b->visible() && b->frameOn(screen).contains(position);
    });
    if (hit == banners.rend()) return false;
    out = {Target::Banner, *hit};
    return true;
}

void AdOverlay::drawOverlay(engine::ScreenPainter& painter, glm::ivec2 screen) {
    // Drawn first, so that an open ad or page covers them.
    for (const BannerView* banner : network_.banners())
        if (banner->visible()) drawBanner(painter, *banner, screen);
    if (network_.openAd())
        drawFullScreenAd(painter, screen);
    else if (network_.bannerPageOf())
        drawPage(painter, screen);
}

void AdOverlay::drawBanner(engine::ScreenPainter& painter, const BannerView& banner, glm::ivec2 screen) {
    const engine::ui::Rect frame = banner.frameOn(screen);
    painter.outline(frame, kEdge, kBannerEdge);
    // The face is inset by the edge on each side: a 320 x 50 frame leaves 316 x 46.
    painter.fill({frame.x + kEdge, frame.y + kEdge, frame.width - 2.0f * kEdge, frame.height - 2.0f * kEdge}, kBannerFace);
    // The text follows the banner's height within limits: height 50 gives 15, while 32 would give
    // 9.6 and is raised to 12, and 100 would give 30 and is cut to 22.
    const float size = std::clamp(frame.height * 0.3f, 12.0f, 22.0f);
    // The "Ad" badge in the top-left corner, as ads are marked.
    const engine::ui::Rect badge{frame.x + kEdge, frame.yMax() - kEdge - size * 1.3f, size * 1.8f, size * 1.3f};
    painter.fill(badge, kBadge);
    centredLabel(painter, "Ad", badge.center(), size * 0.85f, kDark);
    centredLabel(painter, banner.unitId(), frame.center(), size, kDark);
}

void AdOverlay::drawFullScreenAd(engine::ScreenPainter& painter, glm::ivec2 screen) {
    // Needs an open ad; drawOverlay checks for one before calling.
    const FullScreenAd& ad = *network_.openAd();
    painter.fill({0.0f, 0.0f, static_cast<float>(screen.x), static_cast<float>(screen.y)}, kCurtain);
    const glm::vec2 middle = middleOf(screen);
    centredLabel(painter, kindTitle(ad.kind()), {middle.x, middle.y + 30.0f}, 44.0f, kLight);
    centredLabel(painter, ad.unitId(), {middle.x, middle.y - 30.0f}, 26.0f, kLight);
    label(painter, fmt::format("Closes in {}", network_.secondsUntilClose()), {kMargin, static_cast<float>(screen.y) - kMargin - 30.0f},
          26.0f, kLight);
    drawCloseButton(painter, screen);
}

void AdOverlay::drawPage(engine::ScreenPainter& painter, glm::ivec2 screen) {
    painter.fill({0.0f, 0.0f, static_cast<float>(screen.x), static_cast<float>(screen.y)}, kPageFace);
    const glm::vec2 middle = middleOf(screen);
    centredLabel(painter, "Advertiser page", {middle.x, middle.y + 30.0f}, 40.0f, kDark);
    centredLabel(painter, network_.bannerPageOf()->unitId(), {middle.x, middle.y - 30.0f}, 24.0f, kDark);
    drawCloseButton(painter, screen);
}

void AdOverlay::drawCloseButton(engine::ScreenPainter& painter, glm::ivec2 screen) {
    // The same rectangle targetAt tests, so the button is hit where it is drawn as long as both
    // use the same screen size.
    const engine::ui::Rect button = closeButtonOn(screen);
    painter.fill(button, kCloseFace);
    centredLabel(painter, "X", button.center(), 34.0f, kDark);
}

void AdOverlay::label(engine::ScreenPainter& painter, std::string_view text, glm::vec2 pen, float size, glm::vec4 color) {
    // renderer_ is set whenever the overlay draws: start registers it only with a renderer, and
    // shutdown unregisters it before clearing the pointer.
    renderer_->ui().drawLabel(text, pen, size, color, painter);
}

// Centred on centre, the baseline a third of the size below it (capitals sit about centred).
void AdOverlay::centredLabel(engine::ScreenPainter& painter, std::string_view text, glm::vec2 centre, float size,
                             glm::vec4 color) {
    // The pen is the left end of the baseline. Text 100 wide and of size 44 centred on (640, 390)
    // starts at x 590 and y 390 - 15.4 = 374.6.
    const float width = renderer_->ui().labelWidth(text, size);
    label(painter, text, {centre.x - width * 0.5f, centre.y - size * 0.35f}, size, color);
}

} // namespace packages::ads
