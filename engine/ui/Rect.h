#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

// A rectangle in screen pixels: origin at the bottom left of the screen, y up, as touch
// positions are. (x, y) is the bottom-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a point on the border of two touching rectangles is in both.
    bool contains(glm::vec2 point) const {
        return point.x >= x && point.x <= xMax() && point.y >= y && point.y <= yMax();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine::ui
