#pragma once

#include "engine/scene/EnumTraits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::ui {

class FontMetrics;

// Wrap breaks lines at the rectangle's width; Overflow only at line breaks in the text.
enum class HorizontalWrapMode : int32_t { Wrap, Overflow };

// A text in its rectangle, in the colour of the graphic.
class Text : public Graphic {
public:
    // Far above any real text; the renderer draws no glyph beyond its atlas in any case.
    static constexpr int32_t kMaxFontSize = 1000;

    std::string text;
    // Resource path of the font; empty is the default font.
    std::string font;
    // Canvas units; the screen size is this times the canvas's scale factor.
    int32_t fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    float lineSpacing = 1.0f;

    Text();
    static void describe(TypeBuilder<Text>& b);

    // The font size in screen pixels.
    float pixelSize() const;
    // The text's lines as they sit on the screen now, measured with metrics.
    std::vector<TextLayout::Line> layout(const FontMetrics& metrics) const;
};

} // namespace engine::ui

template <>
struct engine::EnumTraits<engine::ui::HorizontalWrapMode> {
    using W = engine::ui::HorizontalWrapMode;
    static constexpr std::string_view typeName = "HorizontalWrapMode";
    static constexpr std::array<std::pair<std::string_view, W>, 2> values{{{"Wrap", W::Wrap}, {"Overflow", W::Overflow}}};
};
