#pragma once

#include "engine/input/InputListener.h"
#include "engine/loop/System.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>

namespace engine {
class RenderSystem;
}

namespace packages::ads {

class AdNetwork;
class BannerView;

// The simulated network's ads in the window: visible banners where they sit, labelled "Ad"
// and their unit; an open full-screen ad over the whole screen (its kind and unit, a countdown
// "Closes in 3" and a close button "X" at the top right); and the advertiser's page a tapped
// banner opened, with its own "X". Pointers that go down on any of them are claimed
// (InputListener::claimsPointer), so the game's UI and on-screen controls under them never
// hear them: the close buttons close, a tap on a banner opens its page, one elsewhere on a
// full-screen ad counts as its click. Only in a window (with the renderer); headless the
// network works the same without it.
class AdOverlay : public engine::System, public engine::InputListener, public engine::ScreenOverlay {
public:
    explicit AdOverlay(AdNetwork& network) : network_(network) {}

    std::string_view systemName() const override { return "adoverlay"; }
    void start() override;
    void shutdown() override;

    bool claimsPointer(int32_t id, glm::vec2 position) override;
    void pointerDown(int32_t id, glm::vec2 position) override;
    void pointerUp(int32_t id) override { pressed_.erase(id); }
    void pointerCanceled(int32_t id) override { pressed_.erase(id); }
    void screenResized(glm::ivec2 size) override;
    void drawOverlay(engine::ScreenPainter& painter, glm::ivec2 screen) override;

    // The close button of a full-screen ad or page on a screen of this size.
    static engine::ui::Rect closeButtonOn(glm::ivec2 screen);

private:
    // What a pointer went down on.
    enum class Target { FullScreenAd, CloseButton, Page, PageCloseButton, Banner };
    struct Press {
        Target target;
        BannerView* banner = nullptr;
    };

    bool targetAt(glm::vec2 position, Press& out) const;
    void drawBanner(engine::ScreenPainter& painter, const BannerView& banner, glm::ivec2 screen);
    void drawFullScreenAd(engine::ScreenPainter& painter, glm::ivec2 screen);
    void drawPage(engine::ScreenPainter& painter, glm::ivec2 screen);
    void drawCloseButton(engine::ScreenPainter& painter, glm::ivec2 screen);
    void label(engine::ScreenPainter& painter, std::string_view text, glm::vec2 pen, float size, glm::vec4 color);
    void centredLabel(engine::ScreenPainter& painter, std::string_view text, glm::vec2 centre, float size, glm::vec4 color);

    AdNetwork& network_;
    engine::RenderSystem* renderer_ = nullptr;
    bool listening_ = false;
    std::map<int32_t, Press> pressed_;
};

} // namespace packages::ads
