#pragma once

#include "engine/ui/FontMetrics.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// Breaks a text into lines and places them in a box: lines end at each '\n' and, when
// wrapping, before a word that would pass the box's right edge (at the spaces before it,
// which are dropped); a word wider than the box is broken between characters. Lines are
// placed as the alignment says, top to bottom; lines that do not fit the box's height are
// still placed (they overflow it). Text is UTF-8; a malformed byte counts as one character.
class TextLayout {
public:
    struct Settings {
        float pixelSize = 14.0f;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
        // Line height factor (1 is the font's own line height).
        float lineSpacing = 1.0f;
    };
    // One laid-out line: its text and where it sits (as wide as its characters' advances,
    // as high as one line).
    struct Line {
        std::string text;
        Rect box;
        friend bool operator==(const Line&, const Line&) = default;
    };

    static std::vector<Line> layout(std::string_view text, const Rect& box, const Settings& settings,
                                    const FontMetrics& font);
    // The characters of a UTF-8 text as layout counts them (a malformed byte is U+FFFD).
    static std::vector<char32_t> characters(std::string_view text);
};

} // namespace engine::ui
