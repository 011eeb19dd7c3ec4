#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/EnumTraits.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::ui {

// Whether the grid fixes its number of columns, of rows, or fits as many columns and rows as
// its rectangle holds.
enum class GridConstraint : int32_t { Flexible, FixedColumnCount, FixedRowCount };
// The direction the cells fill first from the upper left: along rows or down columns.
enum class GridAxis : int32_t { Horizontal, Vertical };

// Places its active children, in order, in cells of cellSize (canvas units) from the upper
// left corner of its rectangle inside padding, spacing apart; the block of cells sits in the
// rectangle as childAlignment says. A child's own anchors and position are not used while it
// is in the grid; inactive children take no cell.
class GridLayoutGroup : public Component {
public:
    // Left, right, top, bottom, in canvas units.
    glm::vec4 padding{0.0f};
    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;

    static void describe(TypeBuilder<GridLayoutGroup>& b);

    // The number of columns (FixedColumnCount) or rows (FixedRowCount); at least 1.
    int32_t constraintCount() const { return constraintCount_; }
    // Values below 1 count as 1. The next layout question uses the new count.
    void constraintCount(int32_t count);

    // The cells of count children inside rect (pixels), with scale pixels per canvas unit.
    std::vector<Rect> cellRects(const Rect& rect, float scale, std::size_t count) const;
    // The cell of child inside rect, or nothing when child is not an active child of this grid.
    std::optional<Rect> cellOf(const SceneObject& child, const Rect& rect, float scale) const;

private:
    // Columns and rows in use, and how many cells one row (Horizontal) or column holds.
    struct Counts {
        std::size_t columns;
        std::size_t rows;
        std::size_t perLine;
    };
    Counts gridCounts(const Rect& rect, float scale, std::size_t count) const;

    int32_t constraintCount_ = 2;
};

} // namespace engine::ui

template <>
struct engine::EnumTraits<engine::ui::GridConstraint> {
    using C = engine::ui::GridConstraint;
    static constexpr std::string_view typeName = "GridConstraint";
    static constexpr std::array<std::pair<std::string_view, C>, 3> values{
        {{"Flexible", C::Flexible}, {"FixedColumnCount", C::FixedColumnCount}, {"FixedRowCount", C::FixedRowCount}}};
};

template <>
struct engine::EnumTraits<engine::ui::GridAxis> {
    using A = engine::ui::GridAxis;
    static constexpr std::string_view typeName = "GridAxis";
    static constexpr std::array<std::pair<std::string_view, A>, 2> values{
        {{"Horizontal", A::Horizontal}, {"Vertical", A::Vertical}}};
};
