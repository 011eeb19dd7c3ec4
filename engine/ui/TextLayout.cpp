/*
 * Breaks UTF-8 text into lines and places each as a rectangle in a box, y up. layout() cuts the
 * text into paragraphs at line breaks, decodes each into glyphs with byte offsets and advances,
 * wraps them into spans, and copies out the bytes of each span. Placement is a second pass, since
 * vertical alignment needs the number of lines first. characters() uses the same decoder, but
 * keeps the line breaks among its codes.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace engine::ui {
namespace {

// A line may come out this much wider than the box through float sums and still fit.
constexpr float kWidthSlack = 1e-3f;
constexpr char32_t kReplacement = 0xFFFD;

struct Glyph {
    char32_t code;
    std::size_t begin; // byte offsets in the paragraph
    std::size_t end;
    float advance;
};

// Glyphs [first, last) of a paragraph.
struct Span {
    std::size_t first;
    std::size_t last;
};

// The top bits of the lead byte give the length; 0 marks a byte that cannot start a character,
// such as a stray continuation byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The character starting at byte at, and its length in bytes.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequenceLength(lead);
    // A bad or cut-off sequence uses up one byte only, so decoding can pick up again at the next
    // valid lead.
    if (length == 0 || at + length > text.size()) return {kReplacement, 1};
    if (length == 1) return {lead, 1};
    // The mask keeps the lead's payload bits: for the bytes C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 |
    // 0x29 makes 0xE9.
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {kReplacement, 1};
        code = (code << 6) | (next & 0x3Fu);
    }
    return {code, length};
}

std::vector<Glyph> glyphsOf(std::string_view paragraph, float pixelSize, const FontMetrics& font) {
    std::vector<Glyph> glyphs;
    for (std::size_t at = 0; at < paragraph.size();) {
        const auto [code, length] = decode(paragraph, at);
        glyphs.push_back(Glyph{code, at, at + length, font.advance(code, pixelSize)});
        at += length;
    }
    return glyphs;
}

bool isSpace(const Glyph& glyph) { return glyph.code == U' '; }

float widthOf(const std::vector<Glyph>& glyphs, Span span) {
    float width = 0.0f;
    for (std::size_t i = span.first; i < span.last; ++i) width += glyphs[i].advance;
    return width;
}

Span withoutTrailingSpaces(const std::vector<Glyph>& glyphs, Span span) {
    while (span.last > span.first && isSpace(glyphs[span.last - 1])) --span.last;
    return span;
}

// The next line from glyph start: up to the last space before the first character that
// does not fit, or, with no such space, up to that character. Sets next to where the line
// after it starts.
Span nextWrappedLine(const std::vector<Glyph>& glyphs, std::size_t start, float maxWidth, std::size_t& next) {
    float width = 0.0f;
    bool hasWord = false;
    std::optional<std::size_t> lastSpace;
    for (std::size_t i = start; i < glyphs.size(); ++i) {
        const bool space = isSpace(glyphs[i]);
        // A space does not start a new line; it may hang past the edge. The i > start test gives
        // each line at least one glyph, so a box narrower than a character still makes progress.
        if (!space && i > start && width + glyphs[i].advance > maxWidth + kWidthSlack) {
            // With advances of 5 and a width of 20, "ab cd" overflows at d: this line ends at the
            // space and the next starts at c.
            const std::size_t end = lastSpace ? *lastSpace : i;
            next = end;
            while (next < glyphs.size() && isSpace(glyphs[next])) ++next;
            return withoutTrailingSpaces(glyphs, Span{start, end});
        }
        // Spaces before the first word are no break point, as a break there would leave an empty
        // line.
        if (space && hasWord) lastSpace = i;
        hasWord = hasWord || !space;
        width += glyphs[i].advance;
    }
    next = glyphs.size();
    return Span{start, glyphs.size()};
}

std::vector<Span> linesOf(const std::vector<Glyph>& glyphs, bool wrap, float maxWidth) {
    // An empty paragraph still yields one empty span, so a blank line keeps its height.
    if (!wrap || glyphs.empty()) return {Span{0, glyphs.size()}};
    std::vector<Span> lines;
    // start goes in by value and comes back through the reference, which moves the loop on.
    for (std::size_t start = 0; start < glyphs.size();) lines.push_back(nextWrappedLine(glyphs, start, maxWidth, start));
    return lines;
}

struct MeasuredLine {
    std::string text;
    float width;
};

} // namespace

std::vector<char32_t> TextLayout::characters(std::string_view text) {
    std::vector<char32_t> codes;
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, length] = decode(text, at);
        codes.push_back(code);
        at += length;
    }
    return codes;
}

std::vector<TextLayout::Line> TextLayout::layout(std::string_view text, const Rect& box, const Settings& settings,
                                                 const FontMetrics& font) {
    std::vector<MeasuredLine> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = std::min(text.find('\n', start), text.size());
        std::string_view paragraph = text.substr(start, newline - start);
        // With CRLF line breaks the carriage return would otherwise count as a glyph and widen the
        // line.
        if (paragraph.ends_with('\r')) paragraph.remove_suffix(1);
        const std::vector<Glyph> glyphs = glyphsOf(paragraph, settings.pixelSize, font);
        for (const Span span : linesOf(glyphs, settings.wrap, box.width)) {
            // An empty span has no glyph to index, so it becomes an empty string.
            const std::size_t begin = span.first < span.last ? glyphs[span.first].begin : 0;
            const std::size_t end = span.first < span.last ? glyphs[span.last - 1].end : 0;
            lines.push_back({std::string(paragraph.substr(begin, end - begin)), widthOf(glyphs, span)});
        }
        // A text that ends with a line break has an empty last line.
        if (newline == text.size() - 1) lines.push_back({std::string(), 0.0f});
        start = newline + 1;
    }

    const float lineHeight = font.lineHeight(settings.pixelSize) * settings.lineSpacing;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Two lines of 20 in the middle of a box from 0 to 100 leave 60 free, so top is 70 and the
    // lines sit at y 50 and 30. A block taller than the box makes the free height negative, and
    // middle text then runs over both edges equally.
    const float top = box.yMax() - (box.height - blockHeight) * fromTopShare(settings.alignment);
    std::vector<Line> placed;
    placed.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float x = box.x + (box.width - lines[i].width) * horizontalShare(settings.alignment);
        const float y = top - static_cast<float>(i + 1) * lineHeight;
        placed.push_back(Line{std::move(lines[i].text), Rect{x, y, lines[i].width, lineHeight}});
    }
    return placed;
}

} // namespace engine::ui
