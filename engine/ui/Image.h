#pragma once

#include "engine/scene/EnumTraits.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine::ui {

// Simple draws the whole rectangle; Filled draws the share fillAmount of it; Sliced keeps the
// sprite's border (from the border file beside the sprite) at its pixel size and stretches only
// the middle (rounded panels and buttons).
enum class ImageType : int32_t { Simple, Filled, Sliced };
// How a Filled image fills: across, up, or round its centre.
enum class FillMethod : int32_t { Horizontal, Vertical, Radial360 };

// A rectangle of colour, or of a sprite tinted by the colour.
class Image : public Graphic {
public:
    // Resource path of the picture; empty draws plain colour.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int32_t fillOrigin = 0;
    // Radial360 only: the way round the fill goes.
    bool fillClockwise = true;
    // Sliced only: sprite pixels per canvas unit of the border; 2 draws the corners half as big.
    float pixelsPerUnitMultiplier = 1.0f;

    static void describe(TypeBuilder<Image>& b);

    float fillAmount() const { return fillAmount_; }
    // Kept within 0-1; a value that is not finite is ignored.
    void fillAmount(float amount);

    // The part of the rectangle that shows: all of it, but for a Filled image that fills
    // horizontally or vertically the filled part (a radial fill shows a wedge of all of it).
    Rect shownRect() const;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine::ui

template <>
struct engine::EnumTraits<engine::ui::ImageType> {
    using T = engine::ui::ImageType;
    static constexpr std::string_view typeName = "ImageType";
    static constexpr std::array<std::pair<std::string_view, T>, 3> values{
        {{"Simple", T::Simple}, {"Filled", T::Filled}, {"Sliced", T::Sliced}}};
};

template <>
struct engine::EnumTraits<engine::ui::FillMethod> {
    using M = engine::ui::FillMethod;
    static constexpr std::string_view typeName = "FillMethod";
    static constexpr std::array<std::pair<std::string_view, M>, 3> values{
        {{"Horizontal", M::Horizontal}, {"Vertical", M::Vertical}, {"Radial360", M::Radial360}}};
};
