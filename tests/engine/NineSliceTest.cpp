// A sliced sprite's nine pieces: the corners keep their pixel size whatever the rectangle, only
// the middle stretches, and a rectangle narrower than its borders shares the room between them.
#include "engine/render/NineSlice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// A 64 x 64 sprite with borders of 20 left, 10 bottom, 12 right and 16 top.
constexpr glm::ivec2 kSprite{64, 64};
constexpr glm::vec4 kBorder{20.0f, 10.0f, 12.0f, 16.0f};

struct SliceCase {
    const char* name;
    ui::Rect rect;
    float scale;
    std::size_t pieces;
    // The lower-left and upper-right corner pieces' sizes on the screen.
    glm::vec2 lowerLeft;
    glm::vec2 upperRight;
};

class NineSliceGeometryTest : public ::testing::TestWithParam<SliceCase> {};

float area(const NineSlice::Pieces& pieces) {
    float sum = 0.0f;
    for (const NineSlice::Piece& piece : pieces) sum += piece.rect.width * piece.rect.height;
    return sum;
}

TEST_P(NineSliceGeometryTest, PiecesTileTheRectangleWithCornersAtTheirPixelSize) {
    const SliceCase& c = GetParam();
    const NineSlice::Pieces pieces = NineSlice::pieces(c.rect, kBorder, kSprite, c.scale);
    ASSERT_EQ(pieces.size(), c.pieces);
    EXPECT_FLOAT_EQ(area(pieces), c.rect.width * c.rect.height) << "the pieces cover the rectangle once";
    const NineSlice::Piece& first = pieces.front();
    const NineSlice::Piece& last = pieces.back();
    EXPECT_EQ(first.rect.min(), c.rect.min());
    EXPECT_FLOAT_EQ(first.rect.width, c.lowerLeft.x);
    EXPECT_FLOAT_EQ(first.rect.height, c.lowerLeft.y);
    EXPECT_FLOAT_EQ(last.rect.xMax(), c.rect.xMax());
    EXPECT_FLOAT_EQ(last.rect.yMax(), c.rect.yMax());
    EXPECT_FLOAT_EQ(last.rect.width, c.upperRight.x);
    EXPECT_FLOAT_EQ(last.rect.height, c.upperRight.y);
    // The corners show the sprite's corners whatever their size on the screen.
    EXPECT_EQ(first.uv, glm::vec4(0.0f, 0.0f, 20.0f / 64.0f, 10.0f / 64.0f));
    EXPECT_EQ(last.uv, glm::vec4(1.0f - 12.0f / 64.0f, 1.0f - 16.0f / 64.0f, 1.0f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, NineSliceGeometryTest,
    ::testing::Values(
        SliceCase{"Large", {100, 50, 400, 300}, 1.0f, 9, {20, 10}, {12, 16}},
        SliceCase{"LargeOnAScaledCanvas", {0, 0, 400, 300}, 1.5f, 9, {30, 15}, {18, 24}},
        // Exactly the borders: no middle row or column, the four corners alone.
        SliceCase{"ExactlyTheBorders", {10, 10, 32, 26}, 1.0f, 4, {20, 10}, {12, 16}},
        // Half the borders' room each way: every border shrinks to half.
        SliceCase{"SmallerThanTheBorders", {0, 0, 16, 13}, 1.0f, 4, {10, 5}, {6, 8}},
        // Wider than the borders but too low: only the height shares out.
        SliceCase{"LowerThanTheBorders", {0, 0, 100, 13}, 1.0f, 6, {20, 5}, {12, 8}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(NineSliceTest, MiddleStretchesOverTheSpriteBetweenItsBorders) {
    const NineSlice::Pieces pieces = NineSlice::pieces({0, 0, 400, 300}, kBorder, kSprite, 1.0f);
    ASSERT_EQ(pieces.size(), 9u);
    const NineSlice::Piece& middle = pieces[4];
    EXPECT_EQ(middle.rect, (ui::Rect{20, 10, 400 - 32, 300 - 26}));
    EXPECT_EQ(middle.uv, glm::vec4(20.0f / 64.0f, 10.0f / 64.0f, 1.0f - 12.0f / 64.0f, 1.0f - 16.0f / 64.0f));
}

struct FaultCase {
    const char* name;
    glm::vec4 border;
    const char* fault; // empty: the border fits
};

class NineSliceBorderTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(NineSliceBorderTest, SaysWhyABorderCannotSliceTheSprite) {
    const std::string fault = NineSlice::borderFault(GetParam().border, kSprite);
    if (std::string(GetParam().fault).empty()) EXPECT_EQ(fault, "");
    else EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault;
}

INSTANTIATE_TEST_SUITE_P(
    Borders, NineSliceBorderTest,
    ::testing::Values(FaultCase{"Fits", {20, 10, 12, 16}, ""}, FaultCase{"FillsTheSprite", {32, 0, 32, 64}, ""},
                      FaultCase{"Negative", {20, -1, 12, 16}, "a border of -1 is not a size"},
                      FaultCase{"NotANumber", {20, 10, std::nanf(""), 16}, "is not a size"},
                      FaultCase{"WiderThanTheSprite", {40, 10, 30, 16}, "left and right borders (40 + 30) are wider"},
                      FaultCase{"TallerThanTheSprite", {20, 50, 12, 16}, "bottom and top borders (50 + 16) are taller"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace engine
