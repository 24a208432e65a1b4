// Real pointer and key events on the sheet grid: clicks select, drags move placements, a right
// press asks for the cell menu, a badge click for the rotation mode, arrow keys move the focus.
#include "SheetGridTestSupport.h"

#include <QTest>

#include <set>
#include <utility>
#include <vector>

namespace {

using namespace SheetGridTests;

using Cells = std::set<std::int32_t>;

// Fixture that shows the grid in an active window and sends it synthetic mouse and key events.
// QTest delivers them straight to the widget, so the tests read the outcome from the composition
// right after each call.
class SheetGridInputTest : public SheetGridFixture {
protected:
    void SetUp() override
    {
        grid = SheetWindowGrid();
        grid->show();
        grid->activateWindow();
        // Activation is asynchronous, and the focus checks need an active window. A fatal failure
        // in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    }

    // Left of the centre, clear of the badge.
    QPoint In(std::int32_t cell) const
    {
        // The point is 30 % across the cell and halfway down. A cell from x 30 to 88 is 58 wide,
        // so the point falls at 47.4, rounded to 47.
        const QRectF r = grid->CellRect(cell);
        return QPointF(r.x() + r.width() * 0.3, r.center().y()).toPoint();
    }

    void Click(std::int32_t cell, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid.get(), Qt::LeftButton, modifiers, In(cell));
    }

    // There is a single move between press and release, so that one step has to carry the pointer
    // past the drag threshold as well as to the target.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(grid.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(grid.get(), to);
        QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, to);
    }

    // A member of the derived fixture, so the grid is destroyed before anything the base fixture
    // holds.
    std::unique_ptr<SheetGrid> grid;
};

TEST_F(SheetGridInputTest, ClicksSelectAndFocusCells)
{
    Click(4);
    EXPECT_EQ(composition.SelectedCells(), Cells({4}));
    EXPECT_EQ(composition.Anchor(), 4);
    EXPECT_TRUE(grid->hasFocus()) << "a press takes the keyboard focus";

    Click(6, Qt::ControlModifier);
    EXPECT_EQ(composition.SelectedCells(), Cells({4, 6}));
    // Meta works like Control here. On macOS Qt reports the Command key as Control and the Control
    // key as Meta, so both have to be additive.
    Click(4, Qt::MetaModifier);
    EXPECT_EQ(composition.SelectedCells(), Cells({6})) << "an additive click takes a selected cell out";

    // The range starts at 4, the cell the previous click had just deselected: a click that takes a
    // cell out still moves the focus there.
    Click(9, Qt::ShiftModifier);
    EXPECT_EQ(composition.SelectedCells(), Cells({4, 5, 6, 7, 8, 9})) << "from the focused cell to the clicked one";
    EXPECT_EQ(composition.Anchor(), 9);

    // Only the clicked cell leaves and the rest of the selection stays. A plain click on an
    // unselected cell replaces the selection instead, as the badge test shows at its end.
    Click(9);
    EXPECT_EQ(composition.SelectedCells(), Cells({4, 5, 6, 7, 8})) << "a plain click on a selected cell takes it out";

    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_EQ(composition.SelectedCells(), Cells({4, 5, 6, 7, 8})) << "a press beside the page changes nothing";
}

TEST_F(SheetGridInputTest, DraggingAPlacementMovesItToAFreeCell)
{
    PlaceAt(0, 1);
    grid->Update();
    const std::int64_t before = composition.Revision();
    Drag(In(0), In(4));
    EXPECT_EQ(PlacedKeys(composition), std::set<std::string>({"4"}));
    // Nothing was selected before the drag, so both the selection and the focus follow the
    // placement to its new cell.
    EXPECT_EQ(composition.SelectedCells(), Cells({4}));
    EXPECT_EQ(composition.Anchor(), 4);
    EXPECT_NE(composition.Revision(), before);

    grid->Update();
    EXPECT_TRUE(Near(Drawn(*grid).pixelColor(In(4)), SelectedPlacement)) << "the moved, selected placement";
    EXPECT_EQ(Drawn(*grid).pixelColor(In(0)), QColor(Qt::white));
}

TEST_F(SheetGridInputTest, ShortDragsAndRefusedTargetsChangeNothing)
{
    PlaceAt(0, 1);
    PlaceAt(1, 2);
    BlockCells({3});
    grid->Update();
    // One snapshot serves all rows and nothing is reset between them, so a row that did change the
    // sheet would make the later ones fail too.
    const Json before = composition.Sheet();
    struct Row {
        const char* what;
        QPoint from;
        QPoint to;
    };
    const QPoint start = In(0);
    // The first row moves by (2, 1), which is 3 pixels when the two axes are added, too short to
    // count as a drag. The others go far enough but have a target that cannot take the placement,
    // or nothing to pick up at the start.
    const std::vector<Row> rows = {
        {"3 pixels", start, start + QPoint(2, 1)},
        {"to an occupied cell", start, In(1)},
        {"to a blocked cell", start, In(3)},
        {"beside the page", start, QPoint(5, 300)},
        {"from an empty cell", In(2), In(5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Drag(row.from, row.to);
        EXPECT_TRUE(Orvane::Core::JsonEqual(composition.Sheet(), before));
    }
}

TEST_F(SheetGridInputTest, EscapeCancelsADrag)
{
    PlaceAt(0, 1);
    grid->Update();
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, In(0));
    QTest::mouseMove(grid.get(), In(4));
    QTest::keyClick(grid.get(), Qt::Key_Escape);
    // CancelGesture answers whether there was a gesture to cancel, so false proves that Escape had
    // already ended it. The release that follows must not drop the placement.
    EXPECT_FALSE(grid->CancelGesture()) << "the gesture is gone";
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, In(4));
    EXPECT_EQ(PlacedKeys(composition), std::set<std::string>({"0"}));
}

TEST_F(SheetGridInputTest, AMoveSeenAtAnOlderRevisionIsDropped)
{
    PlaceAt(0, 1);
    grid->Update();
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, In(0));
    QTest::mouseMove(grid.get(), In(4));
    // Cell 8 is neither the source nor the target, so nothing blocks the move itself. It is
    // dropped because the sheet's revision is no longer the one the drag began with.
    PlaceAt(8, 2); // an edit during the drag
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, In(4));
    EXPECT_EQ(PlacedKeys(composition), std::set<std::string>({"0", "8"}));
}

TEST_F(SheetGridInputTest, ARightPressSelectsAnUnselectedCellAndAsksForTheMenu)
{
    int menus = 0;
    // The callback runs inside the press, so its check sees the state at the moment of the
    // request. The counter proves that it ran, as a check in a callback that is not called would
    // pass unnoticed.
    grid->SetMenuRequested([&] {
        ++menus;
        EXPECT_EQ(composition.Anchor(), 5) << "the menu sees the new focused cell";
    });
    composition.Selection({1, 2});
    QTest::mouseClick(grid.get(), Qt::RightButton, {}, In(5));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(composition.SelectedCells(), Cells({5}));

    // Replaced because the first callback insists on cell 5, while the next press is on cell 2.
    grid->SetMenuRequested([&] { ++menus; });
    composition.Selection({1, 2});
    QTest::mouseClick(grid.get(), Qt::RightButton, {}, In(2));
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(composition.SelectedCells(), Cells({1, 2})) << "a selected cell keeps the selection";
    EXPECT_EQ(composition.Anchor(), 2);
}

TEST_F(SheetGridInputTest, ABadgeClickAsksForTheRotationModeOfThatCell)
{
    PlaceAt(0, 1);
    PlaceAt(1, 2, 3);
    grid->Update();
    std::vector<std::pair<std::int32_t, bool>> clicks;
    grid->SetBadgeClicked([&](std::int32_t cell, bool manual) { clicks.emplace_back(cell, manual); });
    composition.Selection({7});
    // Cell 0 was placed without a rotation and reports false; cell 1 was given one and reports
    // true. The focus moves with each badge click, so it ends on 1.
    for (const std::int32_t cell : {0, 1}) {
        QTest::mouseClick(grid.get(), Qt::LeftButton, {}, grid->Badge(cell).center().toPoint());
    }
    EXPECT_EQ(clicks, (std::vector<std::pair<std::int32_t, bool>> {{0, false}, {1, true}}));
    EXPECT_EQ(composition.SelectedCells(), Cells({7})) << "a badge click selects nothing itself";
    EXPECT_EQ(composition.Anchor(), 1);

    // Where a free cell would have its badge there is none: the press selects.
    QTest::mouseClick(grid.get(), Qt::LeftButton, {}, grid->Badge(2).center().toPoint());
    EXPECT_EQ(clicks.size(), 2U);
    EXPECT_EQ(composition.SelectedCells(), Cells({2}));
}

TEST_F(SheetGridInputTest, AFailingRequestStopsInTheGrid)
{
    // Qt does not support exceptions passing through its event delivery, so the grid has to stop
    // this one itself. The selection is made before the request, which is why cell 5 stays
    // selected.
    grid->SetMenuRequested([] { throw std::runtime_error("menu failed"); });
    QTest::mouseClick(grid.get(), Qt::RightButton, {}, In(5));
    EXPECT_EQ(composition.SelectedCells(), Cells({5}));
}

TEST_F(SheetGridInputTest, PressesAreIgnoredWhileTheElementPickerRuns)
{
    int menus = 0;
    grid->SetMenuRequested([&] { ++menus; });
    styles.StartPicker();
    Click(4);
    QTest::mouseClick(grid.get(), Qt::RightButton, {}, In(5));
    EXPECT_TRUE(composition.SelectedCells().empty());
    EXPECT_EQ(menus, 0);
    styles.EndPicker("escape");
    // The same click as before now selects, so it was the picker that held it back and not the
    // position.
    Click(4);
    EXPECT_EQ(composition.SelectedCells(), Cells({4}));
}

TEST_F(SheetGridInputTest, ArrowKeysMoveTheFocusAndStopAtTheEnds)
{
    grid->setFocus();
    struct Row {
        Qt::Key key;
        std::int32_t from;
        std::int32_t to;
    };
    // The grid has three columns and 21 cells, so Up and Down step by 3 and the result is clamped
    // to 0 to 20. Up from 1 gives -2 and stops at 0; Down from 19 gives 22 and stops at 20.
    const std::vector<Row> rows = {
        {Qt::Key_Right, 0, 1},
        {Qt::Key_Left, 0, 0},
        {Qt::Key_Down, 1, 4},
        {Qt::Key_Up, 4, 1},
        {Qt::Key_Up, 1, 0}, // clamped to the first cell
        {Qt::Key_Right, 2, 3}, // across the row's end
        {Qt::Key_Down, 19, 20}, // clamped to the last cell
        {Qt::Key_Right, 20, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << " from " << row.from);
        // Each row sets its own starting cell, so it does not depend on where the previous key
        // left the focus.
        composition.SetAnchor(row.from);
        QTest::keyClick(grid.get(), row.key);
        EXPECT_EQ(composition.Anchor(), row.to);
    }
    EXPECT_TRUE(composition.SelectedCells().empty()) << "arrows only move the focus";
}

TEST_F(SheetGridInputTest, SpaceTogglesTheFocusedCell)
{
    grid->setFocus();
    composition.SetAnchor(7);
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(composition.SelectedCells(), Cells({7}));
    // Moving the focus leaves the selection alone, so 7 is still selected when Control+Space adds
    // 8. The plain Space after it removes 8, the focused cell, and keeps 7.
    composition.SetAnchor(8);
    QTest::keyClick(grid.get(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(composition.SelectedCells(), Cells({7, 8}));
    QTest::keyClick(grid.get(), Qt::Key_Space);
    EXPECT_EQ(composition.SelectedCells(), Cells({7})) << "a plain toggle of a selected cell takes it out";
}

}
