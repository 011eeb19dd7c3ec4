#include "engine/render/UiRenderer.h"

#include "engine/render/FontLibrary.h"
#include "engine/render/GlTexture.h"
#include "engine/render/NineSlice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/TrueTypeFont.h"
#include "engine/ui/Image.h"
#include "engine/ui/MonospaceFont.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawOrder.h"
#include "engine/ui/UiLayout.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {
namespace {

// Stand-in boxes: the share of a character's advance and of the size each box fills.
constexpr float kStandInWidthShare = 0.8f;
constexpr float kStandInHeightShare = 0.6f;
constexpr float kQuarterTurn = 90.0f;
constexpr float kEighthTurn = 45.0f;

// Where on the edge of the square [-1, 1]^2 the ray from its centre at angle degrees meets it.
glm::vec2 onSquareEdge(float degrees) {
    const glm::vec2 direction(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)));
    // Dividing by the larger component stretches the unit vector until it touches an edge: 45
    // degrees gives (0.71, 0.71) and so the corner (1, 1). That component is at least about 0.7,
    // so the division cannot be by zero.
    return direction / std::max(std::fabs(direction.x), std::fabs(direction.y));
}

// The wedge a radial fill shows, as a fan around the centre in shares of the rectangle
// (0..1 on both axes): from the origin's side, amount of a full turn, the way it turns. The
// edge is straight between eighth turns, so corners and edge middles are all the points it needs.
std::vector<glm::vec2> radialWedge(int32_t origin, bool clockwise, float amount) {
    // Origin 0 starts at -90 degrees, the middle of the bottom edge, and each further origin a
    // quarter turn counter-clockwise. With y up, a negative sweep runs clockwise.
    const float start = kQuarterTurn * static_cast<float>(origin) - kQuarterTurn;
    const float sweep = 360.0f * amount * (clockwise ? -1.0f : 1.0f);
    std::vector<float> angles{start};
    // Counts the eighth turns strictly inside the sweep. A clockwise quarter from origin 0 gives
    // floor(2 - 0.0001) = 1, so the angles are -90, -135 and -180 and the points (0.5, 0), (0, 0)
    // and (0, 0.5). Without the small subtraction the end angle would be added twice.
    const int eighths = static_cast<int>(std::floor(std::fabs(sweep) / kEighthTurn - 1e-4f));
    for (int i = 1; i <= eighths; ++i) angles.push_back(start + std::copysign(kEighthTurn * static_cast<float>(i), sweep));
    angles.push_back(start + sweep);
    std::vector<glm::vec2> fan{{0.5f, 0.5f}};
    for (float angle : angles) fan.push_back(onSquareEdge(angle) * 0.5f + 0.5f);
    return fan;
}

glm::vec2 lerp(const ui::Rect& rect, glm::vec2 share) { return rect.min() + share * rect.size(); }

// The part of rect that part covers, as shares of rect (min u, min v, max u, max v).
glm::vec4 sharesOf(const ui::Rect& part, const ui::Rect& rect) {
    // The lower limit avoids a division by zero for a rectangle without width or height.
    const glm::vec2 size = glm::max(rect.size(), glm::vec2(1e-6f));
    return {(part.min() - rect.min()) / size, (part.min() + part.size() - rect.min()) / size};
}

} // namespace

UiRenderer::UiRenderer(TextureLibrary& textures, FontLibrary& fonts) : textures_(textures), fonts_(fonts) {}

UiRenderer::~UiRenderer() = default;

void UiRenderer::draw(Engine& engine, ScreenPainter& painter) {
    for (const ui::UiDrawOrder::Item& item : ui::UiDrawOrder::items(engine)) {
        // Fully transparent items are skipped before any sprite or font is looked up for them.
        if (item.color.a <= 0.0f) continue;
        if (const auto* image = dynamic_cast<const ui::Image*>(item.graphic)) drawImage(*image, item.rect, item.color, painter);
        else if (const auto* text = dynamic_cast<const ui::Text*>(item.graphic)) drawText(*text, item.color, painter);
    }
}

void UiRenderer::drawImage(const ui::Image& image, const ui::Rect& rect, glm::vec4 color, ScreenPainter& painter) {
    const GlTexture* sprite = image.sprite.empty() ? nullptr : textures_.find(image.sprite);
    // A named sprite that is not found replaces the item's color altogether; the image keeps its
    // shape, as the code below also handles a null sprite.
    if (!image.sprite.empty() && !sprite) color = RenderSystem::kStandInColor;
    // drawSliced returns false without drawing when the sprite has no border, and the image is
    // then drawn like an unsliced one.
    if (sprite && image.type == ui::ImageType::Sliced &&
        drawSliced(image.sprite, *sprite, rect, color,
                   ui::UiLayout::scaleFactor(image.sceneObject()) / image.pixelsPerUnitMultiplier, painter))
        return;
    const bool radial = image.type == ui::ImageType::Filled && image.fillMethod == ui::FillMethod::Radial360;
    if (!radial) {
        const ui::Rect shown = image.shownRect();
        if (shown.width <= 0.0f || shown.height <= 0.0f) return;
        // The texture is cropped in step with the rectangle, not squeezed into it: if shown is the
        // left half of rect, the shares are (0, 0, 0.5, 1).
        if (sprite) painter.image(shown, *sprite, sharesOf(shown, rect), color);
        else painter.fill(shown, color);
        return;
    }
    // With nothing filled, the wedge would be a fan without area.
    if (image.fillAmount() <= 0.0f) return;
    std::vector<ScreenPainter::Vertex> fan;
    // Each share serves twice, as the position within rect and as the texture coordinate, so the
    // sprite stays in place while the wedge grows.
    for (glm::vec2 share : radialWedge(image.fillOrigin, image.fillClockwise, image.fillAmount()))
        fan.push_back({lerp(rect, share), share, color});
    painter.fan(fan, sprite);
}

bool UiRenderer::drawSliced(std::string_view path, const GlTexture& sprite, const ui::Rect& rect, glm::vec4 color, float scale,
                            ScreenPainter& painter) {
    const std::optional<glm::vec4> border = textures_.spriteBorder(path);
    if (!border) return false;
    for (const NineSlice::Piece& piece : NineSlice::pieces(rect, *border, sprite.size(), scale))
        painter.image(piece.rect, sprite, piece.uv, color);
    return true;
}

void UiRenderer::drawSprite(std::string_view sprite, const ui::Rect& rect, glm::vec4 color, ScreenPainter& painter,
                            float sliceScale) {
    const GlTexture* texture = textures_.find(sprite);
    // A sliceScale of 0 or less asks for no slicing; that, or a sprite without a border, stretches
    // the whole texture over rect.
    if (!texture) painter.fill(rect, RenderSystem::kStandInColor);
    else if (sliceScale <= 0.0f || !drawSliced(sprite, *texture, rect, color, sliceScale, painter))
        painter.image(rect, *texture, ScreenPainter::kWholeTexture, color);
}

void UiRenderer::drawText(const ui::Text& text, glm::vec4 color, ScreenPainter& painter) {
    if (text.text.empty()) return;
    if (const TrueTypeFont* font = fonts_.find(text.font)) drawTextWith(text, *font, color, painter);
    else drawStandInText(text, color, painter);
}

GlyphAtlas::Glyph UiRenderer::glyph(const TrueTypeFont& font, char32_t character, int pixelSize, ScreenPainter& painter) {
    GlyphAtlas::Glyph found;
    if (atlas_.glyph(font, character, pixelSize, found) == GlyphAtlas::Outcome::Found) return found;
    // What is queued still reads the glyphs about to be forgotten.
    painter.flush();
    atlas_.clear();
    // Tried only once more: a glyph not found even in the emptied atlas comes back as a default
    // Glyph.
    if (atlas_.glyph(font, character, pixelSize, found) == GlyphAtlas::Outcome::Found) return found;
    return {};
}

void UiRenderer::drawTextWith(const ui::Text& text, const TrueTypeFont& font, glm::vec4 color, ScreenPainter& painter) {
    const float size = text.pixelSize();
    for (const ui::TextLayout::Line& line : text.layout(font)) {
        // The font's own line is centred in the line's box (taller with a line spacing above 1).
        const float baseline = line.box.y + (line.box.height - (font.ascent(size) - font.descent(size))) * 0.5f -
                               font.descent(size);
        // For a box at y 100 of height 40, with ascent 24 and descent -8, the baseline is 100 +
        // (40 - 32) / 2 + 8 = 112, leaving 4 pixels free above and below.
        drawRun(font, ui::TextLayout::characters(line.text), {line.box.x, baseline}, size, color, painter);
    }
}

void UiRenderer::drawStandInText(const ui::Text& text, glm::vec4 color, ScreenPainter& painter) {
    // Layout must use the same font that drawStandInRun steps by, or the boxes would not fill the
    // lines as measured.
    const ui::MonospaceFont font;
    const float size = text.pixelSize();
    for (const ui::TextLayout::Line& line : text.layout(font))
        drawStandInRun(ui::TextLayout::characters(line.text), {line.box.x, line.box.y}, line.box.height, size, color, painter);
}

void UiRenderer::drawLabel(std::string_view text, glm::vec2 pen, float pixelSize, glm::vec4 color, ScreenPainter& painter) {
    const std::vector<char32_t> characters = ui::TextLayout::characters(text);
    if (const TrueTypeFont* font = fonts_.find("")) {
        drawRun(*font, characters, pen, pixelSize, color, painter);
        return;
    }
    drawStandInRun(characters, pen, pixelSize, pixelSize, color, painter);
}

float UiRenderer::labelWidth(std::string_view text, float pixelSize) {
    const TrueTypeFont* font = fonts_.find("");
    const ui::MonospaceFont standIn;
    float width = 0.0f;
    // Adds up the same advances by which drawRun and drawStandInRun move their pens, so the width
    // matches what drawLabel draws.
    for (char32_t character : ui::TextLayout::characters(text))
        width += font ? font->advance(character, pixelSize) : standIn.advance(U'M', pixelSize);
    return width;
}

void UiRenderer::drawRun(const TrueTypeFont& font, const std::vector<char32_t>& characters, glm::vec2 pen, float size,
                         glm::vec4 color, ScreenPainter& painter) {
    // Glyph bitmaps are made at whole sizes, at least 1, while the pen advances by the exact size:
    // at 15.6 the bitmaps are for 16, but the run keeps its measured width.
    const int glyphSize = std::max(1, static_cast<int>(std::lround(size)));
    struct Placed {
        GlyphAtlas::Glyph glyph;
        glm::vec2 pen;
    };
    std::vector<Placed> placed;
    for (char32_t character : characters) {
        placed.push_back({glyph(font, character, glyphSize, painter), pen});
        pen.x += font.advance(character, size);
    }
    const GlTexture& texture = atlas_.texture();
    for (const Placed& p : placed) {
        // Characters without a visible shape, such as a space, only move the pen.
        if (p.glyph.size.x == 0 || p.glyph.size.y == 0) continue;
        // Rounding here, and not while advancing, places bitmaps on whole pixels without adding up
        // errors: advances of 7.4 put glyphs at 0, 7 and 15.
        const glm::vec2 topLeft(std::round(p.pen.x) + static_cast<float>(p.glyph.offset.x),
                                std::round(p.pen.y) - static_cast<float>(p.glyph.offset.y));
        // The rectangle is given by its bottom edge: with the pen at y 100, offset -12 and height
        // 12, the top is 112 and the box starts at 100.
        const ui::Rect box{topLeft.x, topLeft.y - static_cast<float>(p.glyph.size.y), static_cast<float>(p.glyph.size.x),
                           static_cast<float>(p.glyph.size.y)};
        painter.image(box, texture, p.glyph.uv, color);
    }
}

void UiRenderer::drawStandInRun(const std::vector<char32_t>& characters, glm::vec2 bottomLeft, float lineHeight, float size,
                                glm::vec4 color, ScreenPainter& painter) {
    const ui::MonospaceFont font;
    const float advance = font.advance(U'M', size);
    const float height = size * kStandInHeightShare;
    const float bottom = bottomLeft.y + (lineHeight - height) * 0.5f;
    float pen = bottomLeft.x;
    for (char32_t character : characters) {
        // The unused fifth of the advance is split between both sides: for an advance of 10, the
        // box starts 1 in and is 8 wide. Spaces leave a gap.
        if (character != U' ')
            painter.fill({pen + advance * (1.0f - kStandInWidthShare) * 0.5f, bottom, advance * kStandInWidthShare, height}, color);
        pen += advance;
    }
}

} // namespace engine
