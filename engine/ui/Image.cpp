/*
 * Registers an image's scene fields with the checks they must pass, and works out which part of
 * its rectangle a straight fill leaves visible. Values set from code are clamped by the fillAmount
 * setter, while authored ones go straight into the field and are refused by the check in
 * describe().
 */
#include "engine/ui/Image.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/ui/SharedFields.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

int32_t originsOf(FillMethod method) { return method == FillMethod::Radial360 ? 4 : 2; }

} // namespace

void Image::describe(TypeBuilder<Image>& b) {
    describeGraphicFields(b);
    b.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount_)
        .field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .check([](const Image& i) -> std::string {
            // The comparison is negated so that NaN, which fails it, is refused too.
            if (!(i.pixelsPerUnitMultiplier > 0.0f) || !std::isfinite(i.pixelsPerUnitMultiplier))
                return fmt::format("pixelsPerUnitMultiplier {} is not above 0", i.pixelsPerUnitMultiplier);
            if (i.fillAmount_ < 0.0f || i.fillAmount_ > 1.0f) return fmt::format("fillAmount {} is outside 0-1", i.fillAmount_);
            if (i.fillOrigin < 0 || i.fillOrigin >= originsOf(i.fillMethod))
                return fmt::format("fillOrigin {} is not an origin of a {} fill (0-{})", i.fillOrigin,
                                   enumName(i.fillMethod), originsOf(i.fillMethod) - 1);
            return {};
        })
        .contentPath("sprite", &Image::sprite);
}

void Image::fillAmount(float amount) {
    // std::clamp would not stop NaN, so the finite test comes first and the old amount stays.
    if (std::isfinite(amount)) fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::shownRect() const {
    Rect rect = screenRect();
    if (type != ImageType::Filled || fillMethod == FillMethod::Radial360) return rect;
    const bool across = fillMethod == FillMethod::Horizontal;
    const bool fromFarEnd = fillOrigin == 1;
    float& length = across ? rect.width : rect.height;
    float& start = across ? rect.x : rect.y;
    const float shown = length * fillAmount_;
    // The far edge stays put: x 100, width 200 and amount 0.25 from the right show 50 pixels
    // starting at 250. The start moves first, because length refers into rect and is overwritten
    // next.
    if (fromFarEnd) start += length - shown;
    length = shown;
    return rect;
}

} // namespace engine::ui
