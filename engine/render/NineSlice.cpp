/*
 * Cuts each axis into three spans on its own, then crosses the two sets into up to nine pieces,
 * row by row from the low edge. Each piece pairs a screen rectangle with the part of the sprite it
 * shows.
 */
#include "engine/render/NineSlice.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The three spans of one axis: where each starts on the screen and in the texture.
struct Axis {
    std::array<float, 4> screen;
    std::array<float, 4> texture;
};

Axis cut(float start, float length, float lowBorder, float highBorder, float spritePixels, float scale) {
    float low = lowBorder * scale;
    float high = highBorder * scale;
    // Borders too wide for the length share it in proportion: 20 and 20 in a length of 30 are each
    // multiplied by 0.75 to 15, leaving a middle of 0. The test against zero avoids dividing by
    // it.
    if (const float borders = low + high; borders > length && borders > 0.0f) {
        low *= length / borders;
        high *= length / borders;
    }
    // The texture cuts use the unshrunk borders, so a squeezed corner still shows its whole part
    // of the sprite. A border of 16 on a 64 pixel sprite cuts at 0.25.
    return {{start, start + low, start + length - high, start + length},
            {0.0f, lowBorder / spritePixels, 1.0f - highBorder / spritePixels, 1.0f}};
}

} // namespace

NineSlice::Pieces NineSlice::pieces(const ui::Rect& rect, glm::vec4 border, glm::ivec2 spriteSize, float scale) {
    const Axis across = cut(rect.x, rect.width, border.x, border.z, static_cast<float>(spriteSize.x), scale);
    const Axis up = cut(rect.y, rect.height, border.y, border.w, static_cast<float>(spriteSize.y), scale);
    Pieces out;
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column) {
            const ui::Rect piece{across.screen[column], up.screen[row], across.screen[column + 1] - across.screen[column],
                                 up.screen[row + 1] - up.screen[row]};
            // A border of 0 gives spans without area, so a sprite with no borders ends up as the
            // middle piece alone.
            if (piece.width <= 0.0f || piece.height <= 0.0f) continue;
            out.add({piece, {across.texture[column], up.texture[row], across.texture[column + 1], up.texture[row + 1]}});
        }
    return out;
}

std::string NineSlice::borderFault(glm::vec4 border, glm::ivec2 spriteSize) {
    // Tested first, since a NaN would pass both width comparisons below.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(border[i]) || border[i] < 0.0f) return fmt::format("a border of {} is not a size", border[i]);
    if (border.x + border.z > static_cast<float>(spriteSize.x))
        return fmt::format("its left and right borders ({} + {}) are wider than the sprite ({})", border.x, border.z, spriteSize.x);
    if (border.y + border.w > static_cast<float>(spriteSize.y))
        return fmt::format("its bottom and top borders ({} + {}) are taller than the sprite ({})", border.y, border.w, spriteSize.y);
    return {};
}

} // namespace engine
