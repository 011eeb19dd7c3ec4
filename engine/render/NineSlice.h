#pragma once

#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine {

// Cuts a rectangle into the nine pieces of a sliced sprite: the corners keep their size, the
// edges stretch along their length and the middle both ways. A rectangle smaller than its two
// borders shrinks those borders in proportion, so the pieces never overlap or turn inside out.
class NineSlice {
public:
    // A piece on the screen and the part of the sprite it shows (min u, min v, max u, max v).
    struct Piece {
        ui::Rect rect;
        glm::vec4 uv;
    };

    // border: left, bottom, right, top in the sprite's pixels; spriteSize in pixels; scale:
    // screen pixels a sprite pixel of the border takes. Pieces of no area are left out.
    static std::vector<Piece> pieces(const ui::Rect& rect, glm::vec4 border, glm::ivec2 spriteSize, float scale);
    // Why border cannot slice a sprite of spriteSize (negative, not finite, the two borders of
    // an axis wider than the sprite), or empty when it can.
    static std::string borderFault(glm::vec4 border, glm::ivec2 spriteSize);
};

} // namespace engine
