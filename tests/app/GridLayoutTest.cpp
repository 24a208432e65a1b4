// The grid's rows and columns (auto, fixed, star), spans, spacing, nesting, shared-size groups and
// the reading of its track lists.
#include "LayoutTestSupport.h"

#include "core/services/TamselError.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/SharedSizeScope.h"

#include <string>
#include <vector>

namespace {

using LayoutTests::AreaWidget;
using LayoutTests::HintWidget;
using Tamsel::GridCell;
using Tamsel::GridLayout;
using Tamsel::GridLength;

// Puts widgets with known size hints into grids and compares the geometry they get with pixel
// values worked out by hand. A test sets the tracks, adds the children and lays the window out at
// a given size. Tests that change something afterwards call Settle, so that the new layout must
// come from the change itself. The shared-size tests do the same with separate grids whose heading
// rows carry one group name. The last tests need no window and check only how track lists are
// parsed.
class GridLayoutTest : public LayoutTests::LayoutWindowTest {
protected:
    // A layout made with a widget as its parent is installed on that widget and deleted with it,
    // so no test frees this one.
    GridLayout* grid_ = new GridLayout(&window_);
};

TEST_F(GridLayoutTest, ColumnsShareTheWidthByTheirDefinitions)
{
    // The loop below counts columns by expected and uses the same index in minimumWidths, so both
    // lists need one entry for each track in columns.
    struct Row {
        const char* columns;
        int width;
        std::vector<int> minimumWidths; // of the child in each column, 0 for none
        std::vector<int> expected;
    };
    // Fixed and Auto tracks are served first and the stars divide the rest: with "26,*,Auto" in
    // 300 the Auto column takes its child's hint of 50, leaving 300 - 26 - 50 = 224. In the last
    // case the edges lie at 33.3 and 66.7, which round to 33 and 67, so the middle column is 34
    // wide.
    const std::vector<Row> rows = {
        {"*,2*", 300, {0, 0}, {100, 200}},
        {"*,*", 300, {200, 0}, {200, 100}},       // the minimum is more than the half share
        {"*,3*", 400, {150, 0}, {150, 250}},      // a quarter is 100, less than the minimum
        {"*,*,*", 300, {0, 140, 0}, {80, 140, 80}}, // the others share what the minimum leaves
        {"*,*", 150, {100, 100}, {100, 100}},     // neither fits: both keep their minimums
        {"26,*,Auto", 300, {0, 0, 0}, {26, 224, 50}},
        {"0*,1*", 90, {0, 0}, {0, 90}},
        {"*,*,*", 100, {0, 0, 0}, {33, 34, 33}},  // edges rounded, the sizes still add up
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.columns) + " in " + std::to_string(row.width));
        // Each case gets a host widget and a grid of its own, so no track or child carries over
        // from the case before.
        GridLayout* grid = new GridLayout(new QWidget);
        grid->SetColumns(row.columns);
        std::vector<HintWidget*> children;
        for (std::size_t i = 0; i < row.expected.size(); ++i) {
            auto* child = new HintWidget(QSize(50, 20));
            child->setMinimumWidth(row.minimumWidths[i]);
            grid->Add(child, {.Column = static_cast<int>(i)});
            children.push_back(child);
        }
        // The geometry is set on the layout itself, without a window in between, so a width below
        // the minimum can be tried as it is: 150 for two columns that need 100 each.
        grid->setGeometry(QRect(0, 0, row.width, 40));
        // The left edge is the sum of the expected widths so far, so a gap or an overlap between
        // columns fails as well as a wrong width.
        int left = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i]->geometry(), QRect(left, 0, row.expected[i], 40)) << "column " << i;
            left += row.expected[i];
        }
        // Deleting the host also deletes the grid it owns. The grid pointer is not to be used
        // after this.
        delete grid->parentWidget();
    }
}

TEST_F(GridLayoutTest, StarMinimumsThatDoNotFitMakeTheLayoutsMinimum)
{
    grid_->SetColumns("*,*,40");
    auto* first = Make<HintWidget>(QSize(10, 10));
    first->setMinimumWidth(100);
    auto* second = Make<HintWidget>(QSize(10, 10));
    second->setMinimumWidth(120);
    grid_->Add(first, {.Column = 0});
    grid_->Add(second, {.Column = 1});
    // The stars add their children's minimums and the fixed column its 40, which makes 260. That
    // is more than the 200 laid out next.
    EXPECT_EQ(grid_->minimumSize().width(), 100 + 120 + 40);
    LayOut(QSize(200, 30));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 100, 30));
    // The second column ends at 220, 20 beyond the width asked for.
    EXPECT_EQ(second->geometry(), QRect(100, 0, 120, 30)) << "overflows, never shrinks below its minimum";
}

TEST_F(GridLayoutTest, TheDesiredSizeGivesEveryStarItsDesiredShare)
{
    grid_->SetColumns("*,2*");
    // Both rows are Auto, so their heights simply add up: 20 + 30 = 50.
    grid_->SetRows("Auto,Auto");
    grid_->Add(Make<HintWidget>(QSize(120, 20)), {.Row = 0, .Column = 0});
    // This child needs 100 over two stars, only 50 for one, so the first child's 120 decides the
    // size of a star.
    grid_->Add(Make<HintWidget>(QSize(100, 30)), {.Row = 1, .Column = 1});
    // 120 for one star asks 240 for two, more than the 100 the second column's child needs.
    EXPECT_EQ(grid_->sizeHint(), QSize(360, 50));
}

TEST_F(GridLayoutTest, AutoRowsTakeTheTallestChildAndStarsTheRest)
{
    grid_->SetColumns("*,*");
    grid_->SetRows("Auto,*,30");
    // Its hint is 30 high but it ends up 44 high: without an alignment given, a child fills its
    // cell, and the row is as high as its taller neighbour.
    auto* low = Make<HintWidget>(QSize(40, 30));
    auto* tall = Make<HintWidget>(QSize(40, 44));
    auto* body = Make<HintWidget>(QSize(40, 10));
    auto* foot = Make<HintWidget>(QSize(40, 10));
    grid_->Add(low, {.Row = 0, .Column = 0});
    grid_->Add(tall, {.Row = 0, .Column = 1});
    grid_->Add(body, {.Row = 1, .Column = 0, .ColumnSpan = 2});
    grid_->Add(foot, {.Row = 2, .Column = 1});
    // Of the 200 in height the Auto row takes 44 and the fixed row 30, which leaves 200 - 44 - 30
    // = 126 for the star row.
    LayOut(QSize(200, 200));
    EXPECT_EQ(low->geometry(), QRect(0, 0, 100, 44));
    EXPECT_EQ(tall->geometry(), QRect(100, 0, 100, 44));
    EXPECT_EQ(body->geometry(), QRect(0, 44, 200, 126)) << "spans both columns";
    EXPECT_EQ(foot->geometry(), QRect(100, 170, 100, 30));
}

TEST_F(GridLayoutTest, SpacingSitsBetweenTracksAndInsideSpans)
{
    grid_->SetColumns("*,*,*");
    grid_->SetRows("Auto,Auto");
    grid_->SetColumnSpacing(10);
    grid_->SetRowSpacing(6);
    auto* corner = Make<HintWidget>(QSize(10, 20));
    auto* wide = Make<HintWidget>(QSize(10, 20));
    auto* below = Make<HintWidget>(QSize(10, 15));
    grid_->Add(corner, {.Row = 0, .Column = 0});
    grid_->Add(wide, {.Row = 0, .Column = 1, .ColumnSpan = 2});
    grid_->Add(below, {.Row = 1, .Column = 2});
    LayOut(QSize(320, 100));
    // (320 - 2 × 10) / 3 = 100 a column.
    EXPECT_EQ(corner->geometry(), QRect(0, 0, 100, 20));
    // A span includes the spacing it crosses: 100 + 10 + 100 = 210.
    EXPECT_EQ(wide->geometry(), QRect(110, 0, 210, 20));
    // The third column starts after two columns and two gaps, 2 × (100 + 10) = 220, and the second
    // row at 20 + 6 = 26. Both rows are Auto, so the height left over from 100 is not given to
    // them.
    EXPECT_EQ(below->geometry(), QRect(220, 26, 100, 15));
    // The widest need of a star is 10. The spanning child asks for no more than that, so it does
    // not widen its columns.
    EXPECT_EQ(grid_->sizeHint(), QSize(3 * 10 + 2 * 10, 20 + 6 + 15));
}

TEST_F(GridLayoutTest, AChildAcrossAutoColumnsAddsWhatTheyLackInEqualParts)
{
    grid_->SetColumns("Auto,Auto,*");
    auto* narrow = Make<HintWidget>(QSize(30, 10));
    auto* across = Make<HintWidget>(QSize(100, 10));
    auto* rest = Make<HintWidget>(QSize(10, 10));
    grid_->Add(narrow, {.Row = 0, .Column = 0});
    // Shares the first cell with the narrow child. A cell may hold several children, and they
    // overlap instead of pushing each other aside.
    grid_->Add(across, {.Row = 0, .Column = 0, .ColumnSpan = 2},
        {.Horizontal = Tamsel::ChildAlignment::Start, .Vertical = Tamsel::ChildAlignment::Start});
    grid_->Add(rest, {.Row = 0, .Column = 2});
    LayOut(QSize(300, 10));
    // It lacks 100 - 30 = 70: 35 to each, so the columns are 65 and 35.
    EXPECT_EQ(narrow->geometry(), QRect(0, 0, 65, 10));
    EXPECT_EQ(across->geometry(), QRect(0, 0, 100, 10));
    // The two Auto columns together take 65 + 35 = 100, so the star begins there and gets the
    // other 200.
    EXPECT_EQ(rest->geometry(), QRect(100, 0, 200, 10));
}

TEST_F(GridLayoutTest, CellsBeyondTheGridFallIntoItsLastTrack)
{
    grid_->SetColumns("50,*");
    auto* far = Make<HintWidget>(QSize(10, 10));
    // Column 5 becomes column 1, the last one, and row 3 becomes the single row a grid has when no
    // rows are set. The spans reach past the edge and are cut there.
    grid_->Add(far, {.Row = 3, .Column = 5, .RowSpan = 2, .ColumnSpan = 4});
    LayOut(QSize(200, 40));
    // The star column starts after the fixed 50 and is 150 wide. The row nobody defined takes the
    // whole height of 40.
    EXPECT_EQ(far->geometry(), QRect(50, 0, 150, 40));
}

TEST_F(GridLayoutTest, AHiddenChildTakesNoSpace)
{
    grid_->SetColumns("Auto,*");
    grid_->SetColumnSpacing(8);
    auto* hidden = Make<HintWidget>(QSize(60, 10));
    auto* shown = Make<HintWidget>(QSize(10, 10));
    grid_->Add(hidden, {.Column = 0});
    grid_->Add(shown, {.Column = 1});
    // Hidden only after it was added, so the grid still holds it and has to leave it out when
    // measuring.
    hidden->hide();
    LayOut(QSize(200, 20));
    EXPECT_EQ(shown->geometry(), QRect(8, 0, 192, 20)) << "the empty Auto column is 0 wide, the spacing stays";
    // The width is 0 for the empty column, 8 of spacing and the 10 of the shown child.
    EXPECT_EQ(grid_->sizeHint(), QSize(18, 10));
}

TEST_F(GridLayoutTest, AGridInACellIsMeasuredAndArrangedInsideIt)
{
    grid_->SetColumns("Auto,*");
    grid_->SetRows("Auto,*");
    auto* side = Make<QWidget>();
    // The outer grid sees only the side widget. That widget's size comes from this inner layout,
    // so the Auto row and column outside depend on the measure made inside.
    auto* inner = new GridLayout(side);
    inner->SetColumns("Auto,Auto");
    inner->SetColumnSpacing(5);
    auto* first = new HintWidget(QSize(30, 12));
    auto* second = new HintWidget(QSize(40, 18));
    inner->Add(first, {.Column = 0});
    inner->Add(second, {.Column = 1});
    auto* content = Make<QWidget>();
    // Has rows but no columns set, so both children get the full width of the cell.
    auto* halves = new GridLayout(content);
    halves->SetRows("*,*");
    auto* top = new HintWidget(QSize(10, 10));
    auto* bottom = new HintWidget(QSize(10, 10));
    halves->Add(top, {.Row = 0});
    halves->Add(bottom, {.Row = 1});
    grid_->Add(side, {.Row = 0, .Column = 0});
    grid_->Add(content, {.Row = 1, .Column = 1});
    // The side takes 75 × 18 of the window, which leaves 300 - 75 = 225 by 218 - 18 = 200 for the
    // content. Its two star rows are 100 each.
    LayOut(QSize(300, 218));
    // The inner grid asks 30 + 5 + 40 by 18.
    EXPECT_EQ(side->geometry(), QRect(0, 0, 75, 18));
    EXPECT_EQ(InWindow(first), QRect(0, 0, 30, 18));
    // InWindow gives the position in the window's coordinates. The side sits at the origin, so the
    // second child stands at 30 + 5 = 35.
    EXPECT_EQ(InWindow(second), QRect(35, 0, 40, 18));
    EXPECT_EQ(content->geometry(), QRect(75, 18, 225, 200));
    EXPECT_EQ(InWindow(top), QRect(75, 18, 225, 100));
    // Here the content's own offset counts too: 18 from above plus the first half of 100 gives
    // 118.
    EXPECT_EQ(InWindow(bottom), QRect(75, 118, 225, 100));
}

TEST_F(GridLayoutTest, AChildShownOrHiddenInANestedGridIsMeasuredAgain)
{
    grid_->SetColumns("Auto,*");
    auto* side = Make<QWidget>();
    auto* inner = new GridLayout(side);
    inner->SetColumns("Auto,Auto");
    auto* first = new HintWidget(QSize(30, 12));
    auto* second = new HintWidget(QSize(40, 12));
    inner->Add(first, {.Column = 0});
    inner->Add(second, {.Column = 1});
    auto* rest = Make<HintWidget>(QSize(10, 10));
    grid_->Add(side, {.Column = 0});
    grid_->Add(rest, {.Column = 1});
    LayOut(QSize(300, 20));
    // The Auto column starts at 30 + 40 = 70. The checks after the change only mean something from
    // this state, so a mismatch stops the test here.
    ASSERT_EQ(rest->geometry(), QRect(70, 0, 230, 20));
    // Only Qt's own layout requests run now: the remembered measures must not outlive the change.
    first->hide();
    Settle();
    // With the first child hidden the side needs only 40, and the 30 it gives up goes to the star
    // column, from 230 to 260.
    EXPECT_EQ(side->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(rest->geometry(), QRect(40, 0, 260, 20));
    first->show();
    Settle();
    EXPECT_EQ(rest->geometry(), QRect(70, 0, 230, 20));
}

TEST_F(GridLayoutTest, AutoRowsReadTheHeightOfAChildAtItsCellsWidth)
{
    grid_->SetColumns("100,*");
    grid_->SetRows("Auto,*");
    // The second number is an area: the child's height is that area divided by the width it gets.
    // Measured at its hinted width of 10 it would ask for 300, so the results below show which
    // width was used.
    auto* text = Make<AreaWidget>(QSize(10, 10), 3000);
    auto* below = Make<HintWidget>(QSize(10, 10));
    grid_->Add(text, {.Row = 0, .Column = 1});
    grid_->Add(below, {.Row = 1, .Column = 1});
    EXPECT_TRUE(grid_->hasHeightForWidth());
    // The fixed column takes 100 of the 160, so the text is measured at 60.
    EXPECT_EQ(grid_->heightForWidth(160), 50 + 10) << "3000 / 60, then the star row's child";
    LayOut(QSize(250, 200));
    EXPECT_EQ(text->geometry(), QRect(100, 0, 150, 20)) << "3000 / 150";
    // At 150 wide the text needs 20, and the star row gets the remaining 200 - 20 = 180.
    EXPECT_EQ(below->geometry(), QRect(100, 20, 150, 180));
}

// Two panels side by side, each a grid of a heading row over a body, their heading rows in one
// shared-size group.
class SharedSizeGroupTest : public LayoutTests::LayoutWindowTest {
protected:
    // Plain pointers without ownership: the widgets belong to the window. Once a panel's widget is
    // deleted, its grid and heading pointers are dead too.
    struct Panel {
        QWidget* widget;
        GridLayout* grid;
        HintWidget* heading;
    };

    SharedSizeGroupTest()
    {
        // The member grid_ is initialised before this body runs. Two equal stars make each panel
        // 200 wide in the 400 used below.
        grid_->SetColumns("*,*");
    }

    // Puts a panel with a grid of its own into one outer column. Both panels give row 0 the same
    // group name, and since they are separate layouts, only that group can tie their heading
    // heights together.
    Panel AddPanel(int column, const char* rows, int headingHeight)
    {
        auto* widget = Make<QWidget>();
        auto* inner = new GridLayout(widget);
        inner->SetRows(rows);
        inner->SetRowSharedSizeGroup(0, "HomeHeadings");
        auto* heading = new HintWidget(QSize(40, headingHeight));
        inner->Add(heading, {.Row = 0});
        inner->Add(new HintWidget(QSize(40, 10)), {.Row = 1});
        grid_->Add(widget, {.Column = column});
        return {widget, inner, heading};
    }

    GridLayout* grid_ = new GridLayout(&window_);
};

TEST_F(SharedSizeGroupTest, InsideAScopeTheRowsOfAGroupFollowTheirTallestShownMember)
{
    // The mark is set on the window, which is an ancestor of both panels, so their groups meet in
    // one scope.
    Tamsel::SharedSizeScope::Mark(window_);
    const Panel left = AddPanel(0, "Auto,*", 20);
    const Panel right = AddPanel(1, "Auto,*", 34);
    LayOut(QSize(400, 200));
    EXPECT_EQ(left.heading->geometry(), QRect(0, 0, 200, 34)) << "the partner's heading is taller";
    EXPECT_EQ(right.heading->geometry(), QRect(0, 0, 200, 34));

    // A minimum of 50 overrides the hint of 20, so the left heading is now the taller one. The
    // right panel is not touched and still has to follow.
    left.heading->setMinimumHeight(50);
    Settle();
    EXPECT_EQ(left.heading->height(), 50);
    EXPECT_EQ(right.heading->height(), 50) << "its partner's content grew";

    // The group falls back to the largest member still shown, here the right heading's own 34, and
    // returns to 50 when the left one is shown again.
    left.heading->hide();
    Settle();
    EXPECT_EQ(right.heading->height(), 34) << "a hidden member does not count";
    left.heading->show();
    Settle();
    EXPECT_EQ(right.heading->height(), 50);

    // This time the heading itself is not hidden, only the widget around it, and the row must
    // still stop counting.
    left.widget->hide();
    Settle();
    EXPECT_EQ(right.heading->height(), 34) << "nor does a grid whose panel is hidden";
    left.widget->show();
    Settle();
    EXPECT_EQ(right.heading->height(), 50);

    // Removes the inner grid and its heading as well, so nothing in left may be read from here on.
    delete left.widget;
    Settle();
    EXPECT_EQ(right.heading->height(), 34) << "the member removed, the other shrinks back";
}

TEST_F(SharedSizeGroupTest, NothingIsSharedOutsideAScopeNorByFixedOrStarRows)
{
    struct Row {
        const char* what;
        bool scope;
        const char* partnerRows;
        int partnerHeading;
    };
    // Each partner heading is higher than the 20 of the first one, so a height shared by mistake
    // would show up as 34, 30 or 60.
    const std::vector<Row> rows = {
        {"no scope", false, "Auto,*", 34},
        {"the partner's row is fixed", true, "30,*", 30},
        {"the partner's row is a star", true, "*,*", 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A host of its own for each case, because a scope marked for one case must not reach the
        // next.
        QWidget host;
        auto* outer = new GridLayout(&host);
        outer->SetColumns("*,*");
        if (row.scope) {
            Tamsel::SharedSizeScope::Mark(host);
        }
        std::vector<HintWidget*> headings;
        // The first panel is the same in all cases, an Auto row with a heading of 20. Only its
        // partner changes, and only the first panel is checked.
        const char* panelRows[] = {"Auto,*", row.partnerRows};
        const int headingHeights[] = {20, row.partnerHeading};
        for (int column = 0; column < 2; ++column) {
            auto* widget = new QWidget(&host);
            auto* inner = new GridLayout(widget);
            inner->SetRows(panelRows[column]);
            inner->SetRowSharedSizeGroup(0, "HomeHeadings");
            headings.push_back(new HintWidget(QSize(40, headingHeights[column])));
            inner->Add(headings.back(), {.Row = 0}, {.Vertical = Tamsel::ChildAlignment::Start});
            inner->Add(new HintWidget(QSize(40, 10)), {.Row = 1});
            outer->Add(widget, {.Column = column});
        }
        host.resize(400, 200);
        host.show();
        // Several rounds, because handling one layout request can post another, and a height
        // shared late should be caught too.
        for (int round = 0; round < 3; ++round) {
            Settle();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(headings[0]->parentWidget()->layout()->sizeHint().height(), 20 + 10);
        // The cast holds because the loop above installed a GridLayout on each panel. The host is
        // 200 high, yet the heading row must keep its own 20 and leave the rest to the star row.
        EXPECT_EQ(static_cast<GridLayout*>(headings[0]->parentWidget()->layout())->ArrangedRows()[0], 20);
    }
}

TEST(GridLengthsTest, TheWindowsTrackListsAreRead)
{
    using Lengths = std::vector<GridLength>;
    struct Row {
        const char* text;
        Lengths expected;
    };
    // Spaces around an entry and the case of the letters do not matter. A bare number is a size in
    // pixels, a star takes the number before it as its weight, and both may be fractions. A weight
    // of zero is valid.
    const std::vector<Row> rows = {
        {"Auto,*", {GridLength::Auto(), GridLength::Star()}},
        {"26,*,Auto", {GridLength::Pixels(26), GridLength::Star(), GridLength::Auto()}},
        {"0*,1*", {GridLength::Star(0), GridLength::Star(1)}},
        {" 2.5* , auto ,0.5", {GridLength::Star(2.5), GridLength::Auto(), GridLength::Pixels(0.5)}},
        {"AUTO", {GridLength::Auto()}},
        {"*,Auto,1,18", {GridLength::Star(), GridLength::Auto(), GridLength::Pixels(1), GridLength::Pixels(18)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Comparing the vectors checks the number of tracks and their order as well as each value.
        EXPECT_EQ(Tamsel::ParseGridLengths(row.text), row.expected);
    }
}

TEST(GridLengthsTest, BadTextIsRefusedWithTheTextNamed)
{
    // Refused are empty entries, signs, a star that is doubled or comes before its number, units,
    // and spellings a general number parser might take, such as "1e3", "nan" and "0x10". A space
    // is allowed around an entry but not inside one.
    for (const std::string text : {"", " ", ",", "Auto,", ",*", "abc", "-5", "-1*", "+5", "2**", "*2", "1e3", "nan",
             "inf*", "5px", "Au to", "1,,2", "0x10"}) {
        SCOPED_TRACE("\"" + text + "\"");
        try {
            Tamsel::ParseGridLengths(text);
            // Reached only when the call did not throw. It records the failure without leaving the
            // test, so the remaining texts are still tried.
            ADD_FAILURE() << "read";
        } catch (const Tamsel::InvalidDataError& error) {
            // The message quotes the whole list, not just the bad entry: for "1,,2" all of it is
            // named.
            EXPECT_EQ(std::string(error.what()), "Описание строк или столбцов сетки не читается: \"" + text + "\".");
        }
    }
}

}
