/*
 * Describes a text's scene fields and hands its contents to TextLayout with the size in screen
 * pixels. No result is kept here, so each layout() call works from the current fields, rectangle
 * and canvas scale.
 */
#include "engine/ui/Text.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/ui/SharedFields.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {

// Dark grey reads on the light panels texts usually sit on.
Text::Text() { color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f); }

void Text::describe(TypeBuilder<Text>& b) {
    describeGraphicFields(b);
    b.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("lineSpacing", &Text::lineSpacing)
        .check([](const Text& t) -> std::string {
            if (t.fontSize < 1) return fmt::format("fontSize {} is below 1", t.fontSize);
            // Negated so that NaN is refused as well.
            if (!(t.lineSpacing > 0.0f)) return fmt::format("lineSpacing {} is not above 0", t.lineSpacing);
            return {};
        })
        .bounds("fontSize", &Text::fontSize, FieldBounds{1, kMaxFontSize})
        .contentPath("font", &Text::font);
}

// A fontSize of 14 with a scale factor of 2 gives 28.
float Text::pixelSize() const { return static_cast<float>(fontSize) * UiLayout::scaleFactor(sceneObject()); }

std::vector<TextLayout::Line> Text::layout(const FontMetrics& metrics) const {
    // The box from screenRect() is in pixels, so the font size has to be in pixels too, or
    // wrapping would compare widths in different units.
    const TextLayout::Settings settings{pixelSize(), alignment, horizontalOverflow == HorizontalWrapMode::Wrap,
                                        lineSpacing};
    return TextLayout::layout(text, screenRect(), settings, metrics);
}

} // namespace engine::ui
