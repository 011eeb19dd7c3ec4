/*
 * Works out the pixel rectangle of each cell in a grid. cellOf counts the active children to get a
 * child's index and the total, gridCounts turns the total into columns, rows and cells per line,
 * and cellRects places the cells from those. Nothing is cached, so a changed field takes effect at
 * the next call. The y axis points up, so later rows are found by subtracting from the top.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// How many cells of size (plus spacing) fit along length; every cell fits when they take no room.
std::size_t cellsThatFit(float length, float cell, float gap, std::size_t count) {
    // Negative spacing can cancel the cell size, and the division below needs a step above 0.
    if (cell + gap <= 0.0f) return count;
    // A little slack, so a row made exactly as wide as its cells holds all of them.
    const float fit = std::floor((length + gap + 1e-3f) / (cell + gap));
    // One gap is added to length because n cells have n - 1 gaps: 320 with cells of 100 and gaps
    // of 10 gives 330.001 / 110, so 3. Too short a length still gives 1, as a line must hold a
    // cell.
    return fit >= 1.0f ? static_cast<std::size_t>(fit) : 1;
}

// Rounds up: 7 cells at 3 per line make 9 / 3 = 3 lines. perLine must not be 0.
std::size_t linesFor(std::size_t count, std::size_t perLine) { return (count + perLine - 1) / perLine; }

} // namespace

void GridLayoutGroup::describe(TypeBuilder<GridLayoutGroup>& b) {
    b.field("padding", &GridLayoutGroup::padding)
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("childAlignment", &GridLayoutGroup::childAlignment)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount_)
        .check([](const GridLayoutGroup& g) -> std::string {
            // The field is bound straight to the member, past the setter that raises low values to
            // 1, so scene data is refused here instead.
            if (g.constraintCount_ < 1) return fmt::format("constraintCount {} is below 1", g.constraintCount_);
            if (g.cellSize.x < 0.0f || g.cellSize.y < 0.0f)
                return fmt::format("cellSize [{}, {}] is negative", g.cellSize.x, g.cellSize.y);
            return {};
        });
}

void GridLayoutGroup::constraintCount(int32_t count) { constraintCount_ = std::max(count, int32_t{1}); }

GridLayoutGroup::Counts GridLayoutGroup::gridCounts(const Rect& rect, float scale, std::size_t count) const {
    // count must be at least 1, or the clamps below would get an upper bound under their lower
    // one; cellRects returns early for 0.
    const auto fixed = static_cast<std::size_t>(constraintCount_);
    std::size_t columns = fixed;
    std::size_t rows = fixed;
    switch (constraint) {
    case GridConstraint::FixedColumnCount: rows = linesFor(count, columns); break;
    case GridConstraint::FixedRowCount: columns = linesFor(count, rows); break;
    case GridConstraint::Flexible:
        columns = cellsThatFit(rect.width - (padding.x + padding.y) * scale, cellSize.x * scale, spacing.x * scale, count);
        rows = cellsThatFit(rect.height - (padding.z + padding.w) * scale, cellSize.y * scale, spacing.y * scale, count);
        break;
    }
    if (startAxis == GridAxis::Horizontal) {
        // perLine is taken before clamping. With room for 5 columns and 2 children, the block
        // counts as 2 columns wide for alignment, while a row still holds 5.
        const std::size_t perLine = columns;
        return {std::clamp<std::size_t>(columns, 1, count), std::clamp<std::size_t>(rows, 1, linesFor(count, perLine)),
                perLine};
    }
    // With 4 fixed columns and 5 children, rows is 2, so the columns fill as 2, 2, 1 and only 3
    // are in use.
    const std::size_t perLine = rows;
    return {std::clamp<std::size_t>(columns, 1, linesFor(count, perLine)), std::clamp<std::size_t>(rows, 1, count),
            perLine};
}

std::vector<Rect> GridLayoutGroup::cellRects(const Rect& rect, float scale, std::size_t count) const {
    if (count == 0) return {};
    const Counts counts = gridCounts(rect, scale, count);
    const glm::vec2 cell = cellSize * scale;
    const glm::vec2 step = cell + spacing * scale;
    const glm::vec4 pad = padding * scale;
    // Each column brings one spacing, and the last has none after it: 3 columns of 100 with
    // spacing 10 give 330 - 10 = 320.
    const float blockWidth = static_cast<float>(counts.columns) * step.x - spacing.x * scale;
    const float blockHeight = static_cast<float>(counts.rows) * step.y - spacing.y * scale;
    // The share splits the width left over beside the block: 0 keeps it at the left padding, 1
    // moves it to the right one. A block too wide makes this negative, so 0.5 overhangs both sides
    // equally.
    const float left = rect.x + pad.x + (rect.width - pad.x - pad.y - blockWidth) * horizontalShare(childAlignment);
    const float top = rect.yMax() - pad.z - (rect.height - pad.z - pad.w - blockHeight) * fromTopShare(childAlignment);

    std::vector<Rect> cells;
    cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool byRows = startAxis == GridAxis::Horizontal;
        // With 3 per line, index 5 is column 2, row 1 when filling rows, and column 1, row 2 when
        // filling columns.
        const std::size_t column = byRows ? i % counts.perLine : i / counts.perLine;
        const std::size_t row = byRows ? i / counts.perLine : i % counts.perLine;
        const float cellTop = top - static_cast<float>(row) * step.y;
        // A Rect starts at its lower edge, hence the cell height taken off the top.
        cells.push_back(Rect{left + static_cast<float>(column) * step.x, cellTop - cell.y, cell.x, cell.y});
    }
    return cells;
}

std::optional<Rect> GridLayoutGroup::cellOf(const SceneObject& child, const Rect& rect, float scale) const {
    const SceneObject& self = sceneObject();
    std::size_t index = 0;
    std::size_t active = 0;
    bool found = false;
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        const SceneObject* c = self.child(i);
        // Uses the child's own flag, so the cells stay the same while the grid itself is inactive.
        if (!c->activeSelf()) continue;
        if (c == &child) {
            index = active;
            found = true;
        }
        // The loop runs on after finding the child, because the total number of active children
        // affects the block's size and alignment.
        ++active;
    }
    if (!found) return std::nullopt;
    return cellRects(rect, scale, active)[index];
}

} // namespace engine::ui
