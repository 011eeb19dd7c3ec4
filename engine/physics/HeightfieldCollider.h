#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

// Level ground from a grid of heights: columns along the object's x axis and rows along
// its z axis, cellSize metres apart, starting at the object's origin. heights holds
// rows * columns values (metres along y), row after row. Static, or on a kinematic body.
class HeightfieldCollider : public Collider {
public:
    static void describe(TypeBuilder<HeightfieldCollider>& b);

    int32_t columns() const { return columns_; }
    int32_t rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    // Replaces the grid; refused (and logged) when it fails the checks scene files get.
    void setGrid(int32_t columns, int32_t rows, float cellSize, std::vector<float> heights);

protected:
    std::unique_ptr<btCollisionShape> createShape(glm::vec3 scale) override;
    glm::vec3 shapeOffset(glm::vec3 scale) const override;
    float volume(glm::vec3 scale) const override;
    bool staticOnly() const override { return true; }

private:
    static std::string gridFault(int32_t columns, int32_t rows, float cellSize, const std::vector<float>& heights);
    void heightRange(float& low, float& high) const;

    int32_t columns_ = 2;
    int32_t rows_ = 2;
    float cellSize_ = 1.0f;
    std::vector<float> heights_{0.0f, 0.0f, 0.0f, 0.0f};
    // Bullet reads the heights from here while the shape lives.
    std::vector<float> shapeHeights_;
};

} // namespace engine
