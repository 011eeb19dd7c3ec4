#pragma once

namespace engine::ui {

// What text layout needs to know of a font. Sizes are pixels.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // How far the pen moves after the character at pixelSize.
    virtual float advance(char32_t character, float pixelSize) const = 0;
    // The distance from one line's baseline to the next at pixelSize, before a text's own
    // line spacing.
    virtual float lineHeight(float pixelSize) const = 0;
};

} // namespace engine::ui
