/*
 * Builds a Bullet heightfield shape from a grid of heights. Scene data and setGrid() go through
 * the same gridFault() check, so the shape methods can count on at least 2 by 2 finite heights.
 * createShape(), shapeOffset() and volume() all take the lowest and highest height from
 * heightRange() and must agree on it, or the ground would sit at the wrong height.
 */
#include "engine/physics/HeightfieldCollider.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/physics/ColliderSizes.h"
#include "engine/physics/PhysicsLimits.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kUpAxis = 1;

} // namespace

void HeightfieldCollider::describe(TypeBuilder<HeightfieldCollider>& b) {
    describeCollider(b);
    b.field("columns", &HeightfieldCollider::columns_);
    b.field("rows", &HeightfieldCollider::rows_);
    b.field("cellSize", &HeightfieldCollider::cellSize_);
    b.field("heights", &HeightfieldCollider::heights_);
    b.check([](const HeightfieldCollider& c) { return gridFault(c.columns_, c.rows_, c.cellSize_, c.heights_); });
}

std::string HeightfieldCollider::gridFault(int32_t columns, int32_t rows, float cellSize,
                                           const std::vector<float>& heights) {
    // Two columns and two rows make the smallest grid with a cell. Refusing smaller counts first
    // also keeps negative ones out of the unsigned product below.
    if (columns < 2) return fmt::format("columns: {} is below 2", columns);
    if (rows < 2) return fmt::format("rows: {} is below 2", rows);
    if (auto fault = ColliderSizes::positive("cellSize", cellSize); !fault.empty()) return fault;
    // Widened before multiplying: 50000 * 50000 would overflow int32_t.
    const auto expected = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (heights.size() != expected)
        return fmt::format("heights: expected rows * columns = {} values, got {}", expected, heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (!std::isfinite(heights[i]) || std::fabs(heights[i]) > PhysicsLimits::kLargestSize)
            return fmt::format("heights: element {} ({}) must be finite and within {} m of the object", i, heights[i],
                               PhysicsLimits::kLargestSize);
    return {};
}

void HeightfieldCollider::setGrid(int32_t columns, int32_t rows, float cellSize, std::vector<float> heights) {
    // Members change only after the whole new grid has passed, so a refused call leaves the old
    // grid in place.
    if (auto fault = gridFault(columns, rows, cellSize, heights); !fault.empty()) return refuse(fault);
    columns_ = columns;
    rows_ = rows;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    shapeChanged();
}

void HeightfieldCollider::heightRange(float& low, float& high) const {
    low = high = 0.0f;
    if (heights_.empty()) return;
    const auto [lowest, highest] = std::minmax_element(heights_.begin(), heights_.end());
    low = *lowest;
    high = *highest;
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::createShape(glm::vec3 scale) {
    // Bullet's shape keeps a pointer to the heights, not a copy. With an array of its own,
    // setGrid() can replace heights_ without pulling the data from under a live shape.
    shapeHeights_ = heights_;
    float low = 0.0f;
    float high = 0.0f;
    heightRange(low, high);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(columns_, rows_, shapeHeights_.data(), low, high, kUpAxis,
                                                             false);
    // Bullet spaces grid points 1 apart, so x and z are stretched by cellSize_. Heights are in
    // metres already and take only the object's scale.
    shape->setLocalScaling(btVector3(cellSize_ * scale.x, scale.y, cellSize_ * scale.z));
    return shape;
}

glm::vec3 HeightfieldCollider::shapeOffset(glm::vec3 scale) const {
    // Bullet centres the grid on its bounding box; the grid starts at the object's origin here.
    float low = 0.0f;
    float high = 0.0f;
    heightRange(low, high);
    // With 5 columns, 3 rows, cellSize 2, heights from 1 to 3 and scale 1, this gives (4, 2, 2).
    return {static_cast<float>(columns_ - 1) * 0.5f * cellSize_ * scale.x, (low + high) * 0.5f * scale.y,
            static_cast<float>(rows_ - 1) * 0.5f * cellSize_ * scale.z};
}

float HeightfieldCollider::volume(glm::vec3 scale) const {
    float low = 0.0f;
    float high = 0.0f;
    heightRange(low, high);
    // The volume of the grid's bounding box, not of the ground under the surface: the grid above
    // gives 8 * 4 * 2 = 64, and a flat one gives 0.
    return static_cast<float>(columns_ - 1) * cellSize_ * scale.x * static_cast<float>(rows_ - 1) * cellSize_ *
           scale.z * std::max(high - low, 0.0f) * scale.y;
}

} // namespace engine
