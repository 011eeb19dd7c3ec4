#pragma once

// What a player must read or press on a screen, checked against the strip the top banner takes:
// every interactable control and every caption lies on the screen and below the banner's frame,
// and no two controls share a spot a tap could not tell apart.
#include "engine/scene/SceneObject.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "packages/ads/AdPosition.h"
#include "packages/ads/AdSize.h"
#include "packages/ads/BannerView.h"

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace game::testing {

// The frame the SDK gives the game's top banner (full width, adaptive height) on this screen.
inline engine::ui::Rect topBannerFrame(glm::ivec2 screen) {
    const packages::ads::BannerView banner("", packages::ads::AdSize::anchoredAdaptiveBannerFullWidth(),
                                           packages::ads::AdPosition::Top);
    return banner.frameOn(screen);
}

inline std::string sizeName(glm::ivec2 size) { return std::to_string(size.x) + "x" + std::to_string(size.y); }

class TopBannerStrip {
public:
    explicit TopBannerStrip(glm::ivec2 screen) : screen_(screen), banner_(topBannerFrame(screen)) {}

    // Everything shown under root: root itself counts as shown, its descendants as they are.
    void check(const engine::SceneObject& root) {
        std::vector<Placed> controls;
        collect(root, controls);
        ASSERT_FALSE(controls.empty()) << root.path() << " shows nothing to press";
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlap(controls[i].rect, controls[j].rect))
                    << controls[i].path << " and " << controls[j].path << " share a spot";
    }

private:
    struct Placed {
        std::string path;
        engine::ui::Rect rect;
    };

    static bool overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
    bool onScreen(const engine::ui::Rect& r) const {
        return r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= static_cast<float>(screen_.x) + 0.5f &&
               r.yMax() <= static_cast<float>(screen_.y) + 0.5f;
    }

    void collect(const engine::SceneObject& object, std::vector<Placed>& controls) {
        if (object.getComponent<engine::ui::RectTransform>()) {
            const auto* selectable = object.getComponent<engine::ui::Selectable>();
            const bool control = selectable && selectable->interactable() && selectable->enabled();
            if (control || object.getComponent<engine::ui::Text>()) {
                const engine::ui::Rect r = engine::ui::UiLayout::screenRect(object);
                EXPECT_TRUE(onScreen(r)) << sizeName(screen_) << ": " << object.path() << " leaves the screen";
                EXPECT_FALSE(overlap(r, banner_)) << sizeName(screen_) << ": " << object.path()
                                                  << " lies under the top banner (its top at "
                                                  << screen_.y - static_cast<int>(r.yMax()) << " px from the top, the banner's bottom at "
                                                  << screen_.y - static_cast<int>(banner_.y) << ")";
                // A control's own parts (a slider's handle, a label) are pressed with it.
                if (control) {
                    controls.push_back({object.path(), r});
                    return;
                }
            }
        }
        for (std::size_t i = 0; i < object.childCount(); ++i)
            if (object.child(i)->activeSelf()) collect(*object.child(i), controls);
    }

    glm::ivec2 screen_;
    engine::ui::Rect banner_;
};

// The smallest, the layout's own and the largest landscape window, and a 4:3 one, where the
// banner takes the most of the canvas.
inline const glm::ivec2 kLandscapeScreens[] = {{800, 480}, {1280, 720}, {1920, 1080}, {800, 600}};

} // namespace game::testing
