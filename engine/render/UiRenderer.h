#pragma once

#include "engine/render/GlyphAtlas.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string_view>
#include <vector>

namespace engine {

class Engine;
class FontLibrary;
class GlTexture;
class ScreenPainter;
class TextureLibrary;
class TrueTypeFont;

namespace ui {
class Image;
class Text;
struct Rect;
} // namespace ui

// Draws the UI toolkit's graphics as UiDrawOrder lists them, back to front, over the world:
// images as rectangles of colour or of their sprite (a sprite that cannot be read shows
// magenta; a sliced one in nine pieces, its border unscaled), the filled part of a filled image (across, up, or a wedge round the centre),
// texts in their font's glyphs where Text::layout placed their lines (a font that cannot be
// read draws a box for each character). Needs a current GL context.
class UiRenderer {
public:
    UiRenderer(TextureLibrary& textures, FontLibrary& fonts);
    ~UiRenderer();

    // Between painter's begin and end.
    void draw(Engine& engine, ScreenPainter& painter);
    // One line of text in the default font with its baseline starting at pen (pixels, origin
    // bottom left), for overlays that label what they draw; stand-in boxes without the font.
    void drawLabel(std::string_view text, glm::vec2 pen, float pixelSize, glm::vec4 color, ScreenPainter& painter);
    // How wide drawLabel draws text.
    float labelWidth(std::string_view text, float pixelSize);
    // The sprite over rect tinted by color, for overlays that draw with the UI's sprites: whole,
    // or with sliceScale above 0 sliced as a Sliced image is (sliceScale screen pixels a sprite
    // pixel of its border); magenta when it cannot be read.
    void drawSprite(std::string_view sprite, const ui::Rect& rect, glm::vec4 color, ScreenPainter& painter,
                    float sliceScale = 0.0f);

private:
    void drawImage(const ui::Image& image, const ui::Rect& rect, glm::vec4 color, ScreenPainter& painter);
    // The sprite in nine pieces; false (nothing drawn) when it has no usable border.
    bool drawSliced(std::string_view path, const GlTexture& sprite, const ui::Rect& rect, glm::vec4 color, float scale,
                    ScreenPainter& painter);
    void drawText(const ui::Text& text, glm::vec4 color, ScreenPainter& painter);
    void drawTextWith(const ui::Text& text, const TrueTypeFont& font, glm::vec4 color, ScreenPainter& painter);
    static void drawStandInText(const ui::Text& text, glm::vec4 color, ScreenPainter& painter);
    // Characters in font's glyphs from pen on the baseline.
    void drawRun(const TrueTypeFont& font, const std::vector<char32_t>& characters, glm::vec2 pen, float size,
                 glm::vec4 color, ScreenPainter& painter);
    static void drawStandInRun(const std::vector<char32_t>& characters, glm::vec2 bottomLeft, float lineHeight, float size,
                               glm::vec4 color, ScreenPainter& painter);
    // The glyph, clearing the atlas (after drawing what uses it) when it is full.
    GlyphAtlas::Glyph glyph(const TrueTypeFont& font, char32_t character, int pixelSize, ScreenPainter& painter);

    TextureLibrary& textures_;
    FontLibrary& fonts_;
    GlyphAtlas atlas_;
};

} // namespace engine
