// The grid places its active children in order; its fixed column or row count can change at
// run time and the next layout follows it.
#include "UiTestKit.h"

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiLayout.h"


namespace {

using namespace uitest;
using engine::ui::GridAxis;
using engine::ui::GridConstraint;
using engine::ui::GridLayoutGroup;
using engine::ui::Rect;

// A grid filling the 1280 x 720 screen, with five level buttons and a hidden one among them.
constexpr const char* kGrid = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Levels",
         "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                        {"type": "GridLayoutGroup", "fields": {"cellSize": [100, 50], "spacing": [10, 5],
                                                               "padding": [20, 0, 30, 0],
                                                               "constraint": "FixedColumnCount", "constraintCount": 3}}],
         "children": [
            {"name": "1", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [999, 999]}}]},
            {"name": "2"},
            {"name": "Hidden", "active": false},
            {"name": "3"}, {"name": "4"}, {"name": "5"}
         ]}
    ]}
]})";

class GridLayoutGroupTest : public UiTest {
protected:
    // Loads the scene anew for each test, so settings changed in one do not reach the next.
    GridLayoutGroupTest() { load(kGrid); }

    GridLayoutGroup& grid() { return get<GridLayoutGroup>("Canvas/Levels"); }
    // The tests read this straight after changing a setting, with no step between, so the
    // rectangle has to reflect the grid as it is at the moment of asking.
    Rect cell(const char* name) { return ui::UiLayout::screenRect(at(std::string("Canvas/Levels/") + name)); }
    // Cells are 100 x 50, from (20, 690) at the top left, 110 across and 55 down apart.
    static Rect cellAt(int column, int row) {
        // Rectangles are measured from the bottom left. The first row lies at 720 - 30 padding -
        // 50 height = 640, and each further row 55 lower. Column 1, row 1 is (130, 585).
        return Rect{20.0f + 110.0f * static_cast<float>(column), 640.0f - 55.0f * static_cast<float>(row), 100, 50};
    }
};

TEST_F(GridLayoutGroupTest, ActiveChildrenFillRowsOfTheFixedColumnCount) {
    EXPECT_EQ(cell("1"), cellAt(0, 0)) << "the grid places the child, whatever its own position says";
    EXPECT_EQ(cell("2"), cellAt(1, 0));
    EXPECT_EQ(cell("3"), cellAt(2, 0)) << "the hidden child takes no cell";
    EXPECT_EQ(cell("4"), cellAt(0, 1));
    EXPECT_EQ(cell("5"), cellAt(1, 1));
}

TEST_F(GridLayoutGroupTest, ConstraintCountChangedAtRunTimeRelaysTheChildren) {
    // Two columns turn the rows into 1 2, 3 4 and 5.
    grid().constraintCount(2);
    EXPECT_EQ(cell("3"), cellAt(0, 1));
    EXPECT_EQ(cell("4"), cellAt(1, 1));
    EXPECT_EQ(cell("5"), cellAt(0, 2));

    // Hidden stands third among the children, so the rows become 1 2, Hidden 3 and 4 5, pushing 5
    // one column along.
    at("Canvas/Levels/Hidden").setActive(true);
    EXPECT_EQ(cell("Hidden"), cellAt(0, 1)) << "a child switched on takes its place in order";
    EXPECT_EQ(cell("5"), cellAt(1, 2));

    // With one column and six active children, 5 ends up in the sixth row, row 5 counted from 0.
    grid().constraintCount(0);
    EXPECT_EQ(grid().constraintCount(), 1) << "a count below 1 counts as 1";
    EXPECT_EQ(cell("5"), cellAt(0, 5));
}

TEST_F(GridLayoutGroupTest, FixedRowCountFillsByRowsOrByColumns) {
    grid().constraint = GridConstraint::FixedRowCount;
    grid().constraintCount(2);
    EXPECT_EQ(cell("4"), cellAt(0, 1)) << "two rows of five children make three columns, filled along rows";

    // Still two rows, now filled downwards: 1 and 2 in the first column, 3 and 4 in the second, 5
    // alone in the third.
    grid().startAxis = GridAxis::Vertical;
    EXPECT_EQ(cell("1"), cellAt(0, 0));
    EXPECT_EQ(cell("2"), cellAt(0, 1));
    EXPECT_EQ(cell("3"), cellAt(1, 0));
    EXPECT_EQ(cell("5"), cellAt(2, 0));
}

TEST_F(GridLayoutGroupTest, FlexibleGridFitsTheRectangleAndAlignmentCentresTheBlock) {
    grid().constraint = GridConstraint::Flexible;
    grid().padding = glm::vec4(0.0f);
    grid().cellSize = {400, 50};
    grid().spacing = {40, 0};
    // (1280 + 40) / 440 = 3 columns exactly: the slack lets the last one in.
    EXPECT_EQ(cell("3"), (Rect{880, 670, 400, 50}));
    // A fourth cell would begin at 3 * 440 = 1320, past the right edge, so it wraps to the next
    // row, at 720 - 2 * 50 = 620 with no vertical spacing.
    EXPECT_EQ(cell("4"), (Rect{0, 620, 400, 50}));

    grid().constraint = GridConstraint::FixedColumnCount;
    grid().constraintCount(3);
    grid().cellSize = {100, 50};
    grid().spacing = {10, 5};
    grid().childAlignment = ui::TextAnchor::MiddleCenter;
    // Three columns and two rows make a block of 320 x 105 in the middle of the screen.
    EXPECT_EQ(cell("1"), (Rect{480, 362.5f, 100, 50}));
    // The block's left edge is (1280 - 320) / 2 = 480 and its top 720 - (720 - 105) / 2 = 412.5,
    // which puts the first cell at 412.5 - 50 = 362.5. Child 5 is one column right and one row
    // down: 480 + 110 and 362.5 - 55.
    EXPECT_EQ(cell("5"), (Rect{590, 307.5f, 100, 50}));
}

TEST_F(GridLayoutGroupTest, CellsScaleWithTheCanvas) {
    // Twice the size in both directions doubles everything, padding and spacing included: cell (0,
    // 1) goes from (20, 585, 100, 50) to (40, 1170, 200, 100).
    Screen::setSize(2560, 1440);
    EXPECT_EQ(cell("4"), (Rect{40, 1170, 200, 100}));
}

TEST_F(GridLayoutGroupTest, BadGridSettingsAreLoadErrors) {
    auto data = Json::parse(kGrid);
    // The second component of Levels is the grid. In scene data a count of 0 is an error, whereas
    // the setter at run time raises it to 1.
    data["objects"][0]["children"][0]["components"][1]["fields"]["constraintCount"] = 0;
    EXPECT_EQ(world.engine().loader().buildScene(data, "Menu", "scenes/Menu.json").error,
              "scenes/Menu.json: Canvas/Levels: GridLayoutGroup: constraintCount 0 is below 1");
}

} // namespace
