#pragma once

#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <string>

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

    // Up to nine pieces, kept in place: every sliced image is cut every frame, so nothing is
    // allocated for it.
    class Pieces {
    public:
        void add(const Piece& piece) { pieces_[count_++] = piece; }
        std::size_t size() const { return count_; }
        const Piece& operator[](std::size_t i) const { return pieces_[i]; }
        const Piece& front() const { return pieces_[0]; }
        const Piece& back() const { return pieces_[count_ - 1]; }
        const Piece* begin() const { return pieces_.data(); }
        const Piece* end() const { return pieces_.data() + count_; }

    private:
        std::array<Piece, 9> pieces_{};
        std::size_t count_ = 0;
    };

    // border: left, bottom, right, top in the sprite's pixels; spriteSize in pixels; scale:
    // screen pixels a sprite pixel of the border takes. Pieces of no area are left out.
    static Pieces pieces(const ui::Rect& rect, glm::vec4 border, glm::ivec2 spriteSize, float scale);
    // Why border cannot slice a sprite of spriteSize (negative, not finite, the two borders of
    // an axis wider than the sprite), or empty when it can.
    static std::string borderFault(glm::vec4 border, glm::ivec2 spriteSize);
};

} // namespace engine
