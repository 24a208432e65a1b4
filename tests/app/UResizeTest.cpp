// The styled grid splitter: its middle line in each theme, and dragging it between two columns or
// rows, each held to what its panels allow.
#include "BackdropPaint.h"
#include "LayoutTestSupport.h"
#include "ProgramLookFixture.h"

#include "appearance/builtin/UiDefaults.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/layouts/GridLayout.h"


#include <optional>
#include <string>
#include <vector>

namespace SplitterTests {

using LayoutTests::HintWidget;
using Tamsel::GridCell;
using Tamsel::GridLayout;
using Tamsel::GridLength;
using Tamsel::UiDefaults;
using Tamsel::UResize;

using BackdropPaint::Backdrop;
using BackdropPaint::Drawn;
using BackdropPaint::OverBackdrop;
using BackdropPaint::Painted;

// Checks the splitter on its own and inside a real grid, using simulated mouse input. The paint
// test compares pixels with the colour the styles resolve. The drag tests build a three-track grid
// with Split, move the middle widget with Drag, then read back both the grid's track lengths and
// the panels' sizes, because a track can be right on paper while its panel is not. Direction 1
// divides columns and 0 divides rows. The grid has to be laid out before a drag, since the drag
// starts from the sizes the tracks have at that moment.
class UResizeTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // Panels of the limits either side of a splitter in the middle track of a grid of the tracks.
    struct Layout {
        QWidget* host;
        GridLayout* grid;
        HintWidget* before;
        HintWidget* after;
        UResize* splitter;
    };

    // The limits are put on the axis that the splitter moves along and the other axis is left
    // free. Without a value for beforeMost the panel gets QWIDGETSIZE_MAX, which Qt treats as no
    // maximum at all.
    Layout Split(int direction, const char* tracks, QSize size, int beforeLeast, std::optional<int> beforeMost,
        int afterLeast)
    {
        auto* host = new QWidget(&window);
        auto* grid = new GridLayout(host);
        const bool columns = direction == 1;
        auto* before = new HintWidget({50, 50});
        auto* after = new HintWidget({50, 50});
        auto* splitter = new UResize(context, "a.splitter", direction);
        if (columns) {
            grid->SetColumns(tracks);
            before->setMinimumWidth(beforeLeast);
            before->setMaximumWidth(beforeMost.value_or(QWIDGETSIZE_MAX));
            after->setMinimumWidth(afterLeast);
        } else {
            grid->SetRows(tracks);
            before->setMinimumHeight(beforeLeast);
            before->setMaximumHeight(beforeMost.value_or(QWIDGETSIZE_MAX));
            after->setMinimumHeight(afterLeast);
        }
        // Puts the three widgets along one line of the grid: for columns the index is the second
        // number of the cell, for rows the first.
        const auto cell = [columns](int at) { return columns ? GridCell {0, at} : GridCell {at, 0}; };
        grid->Add(before, cell(0));
        grid->Add(splitter, cell(1));
        grid->Add(after, cell(2));
        host->setGeometry(QRect(QPoint(0, 0), size));
        host->show();
        // Forces the layout now instead of at a later event, so a drag that follows at once starts
        // from the real track sizes.
        grid->activate();
        return {host, grid, before, after, splitter};
    }

    // Points are in the splitter's own coordinates and the press is at its centre, so the vector
    // is the distance to move. The expected sizes count that distance once: 150 and a move of 50
    // give 200. Pending events run last so that the new layout is in place when the caller
    // measures.
    static void Drag(QWidget& splitter, QPoint by)
    {
        const QPoint grip = splitter.rect().center();
        QTest::mousePress(&splitter, Qt::LeftButton, {}, grip);
        QTest::mouseMove(&splitter, grip + by);
        QTest::mouseRelease(&splitter, Qt::LeftButton, {}, grip + by);
        QCoreApplication::processEvents();
    }
};

TEST_F(UResizeTest, TheLineRunsThroughTheMiddleInTheResolvedColourWhileShown)
{
    struct Row {
        int direction;
        QSize size;
        QRect line;
    };
    // The line is one pixel thick, starts at (thickness - 1) / 2 rounded down and runs the full
    // length. A thickness of 7 gives 3, and 6 gives 2, so an even thickness leaves the extra pixel
    // after the line.
    const std::vector<Row> rows = {
        {1, {7, 40}, {3, 0, 1, 40}},
        {1, {6, 40}, {2, 0, 1, 40}},
        {0, {40, 7}, {0, 3, 40, 1}},
        {0, {40, 6}, {0, 2, 40, 1}},
    };
    for (const char* theme : ::ProgramLookFixture::Themes) {
        Theme(theme);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(theme) + " " + std::to_string(row.size.width()) + "x" + std::to_string(row.size.height()));
            UResize splitter(context, "a.splitter", row.direction, &window);
            // Replaces the splitter's own fixed thickness of 6, without which the 7-pixel cases
            // could not be set up.
            splitter.setFixedSize(row.size);
            EXPECT_TRUE(splitter.ShowLine());
            EXPECT_EQ(splitter.LineRect(), row.line);
            const QColor line = OverBackdrop(UiDefaults::Brush(
                styles.Resolve(splitter.Binding().Descriptor(), "backing", "normal", "color").first));
            // A line of the backdrop's own colour could not be told from nothing drawn, and the
            // pixel checks below would mean nothing.
            ASSERT_NE(line, Backdrop);
            const QImage image = Painted(splitter);
            const std::vector<QPoint> drawn = Drawn(image);
            // The count and the containment check work together: 40 drawn points that all lie
            // inside a 1 by 40 line must cover it completely, with nothing painted beside it.
            EXPECT_EQ(drawn.size(), static_cast<std::size_t>(row.line.width() * row.line.height()));
            for (const QPoint& point : drawn) {
                EXPECT_TRUE(row.line.contains(point));
                EXPECT_EQ(image.pixelColor(point), line);
            }
            splitter.SetShowLine(false);
            EXPECT_TRUE(Drawn(Painted(splitter)).empty());
        }
    }
}

TEST_F(UResizeTest, SplittersAreSixAcrossAndNamedForWhatTheyResize)
{
    UResize columns(context, "a.columns", 1);
    UResize rows(context, "a.rows", 0);
    // Minimum and maximum are both 6, so a layout can neither stretch nor squeeze a column
    // splitter.
    EXPECT_EQ(columns.minimumWidth(), 6);
    EXPECT_EQ(columns.maximumWidth(), 6);
    EXPECT_EQ(rows.maximumHeight(), 6);
    EXPECT_EQ(columns.cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(rows.cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(columns.Binding().Descriptor().Name, "Граница ширины панели");
    EXPECT_EQ(rows.Binding().Descriptor().Name, "Граница высоты панели");
    EXPECT_EQ(rows.Binding().Descriptor().Family, "separator");
}

// Both panels share 400 pixels. In the first case 150 + 50 gives 200 and leaves 200. A move of 200
// would reach 350 but stops at the maximum of 250, and one of -100 would reach 50 but stops at the
// minimum of 100. With no maximum, a move of 400 stops at 320, where the panel after is down to
// its 80.
TEST_F(UResizeTest, DraggingResizesTheTracksEitherSideWithinTheirPanelsLimits)
{
    struct Row {
        const char* tracks;
        std::optional<int> beforeMost;
        int move;
        int before;
        int after;
        // What the grid must hold after the drag, unit included. Two equal stars start at 200
        // each, so a move of 50 leaves weights of 250 and 150, which still share out the space if
        // the grid is resized. Beside a fixed 120 the star starts at 280; a move of 30 makes it
        // 310 wide, but only the fixed track is rewritten, to 90.
        std::vector<GridLength> result;
    };
    // 406 across: the splitter takes 6. The panel before is at least 100 wide, the one after 80.
    const std::vector<Row> rows = {
        {"150,6,*", 250, 50, 200, 200, {GridLength::Pixels(200), GridLength::Pixels(6), GridLength::Star()}},
        {"150,6,*", 250, 200, 250, 150, {GridLength::Pixels(250), GridLength::Pixels(6), GridLength::Star()}},
        {"150,6,*", 250, -100, 100, 300, {GridLength::Pixels(100), GridLength::Pixels(6), GridLength::Star()}},
        {"150,6,*", std::nullopt, 400, 320, 80, {GridLength::Pixels(320), GridLength::Pixels(6), GridLength::Star()}},
        // Two stars stay stars, weighing their new sizes.
        {"*,6,*", std::nullopt, 50, 250, 150, {GridLength::Star(250), GridLength::Pixels(6), GridLength::Star(150)}},
        // A star before a fixed track: the fixed one takes the change.
        {"*,6,120", std::nullopt, 30, 310, 90, {GridLength::Star(), GridLength::Pixels(6), GridLength::Pixels(90)}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n++);
        const Layout layout = Split(1, row.tracks, {406, 100}, 100, row.beforeMost, 80);
        // The 7 pixels down are across the splitter's axis and must not affect the result.
        Drag(*layout.splitter, {row.move, 7});
        EXPECT_EQ(layout.grid->Columns(), row.result);
        EXPECT_EQ(layout.before->width(), row.before);
        EXPECT_EQ(layout.after->width(), row.after);
        // Takes the grid and its panels away, so the next case starts in an empty window.
        delete layout.host;
    }
}

TEST_F(UResizeTest, ARowSplitterResizesHeights)
{
    // 300 pixels are left beside the splitter: 200 for the star and 100 for the fixed row.
    // Dragging up by 30 takes the star to 170 and the fixed row to 130, and the 9 pixels sideways
    // count for nothing.
    const Layout layout = Split(0, "*,6,100", {100, 306}, 50, std::nullopt, 40);
    Drag(*layout.splitter, {9, -30});
    EXPECT_EQ(layout.grid->Rows(), (std::vector {GridLength::Star(), GridLength::Pixels(6), GridLength::Pixels(130)}));
    EXPECT_EQ(layout.before->height(), 170);
    EXPECT_EQ(layout.after->height(), 130);
}

TEST_F(UResizeTest, ASplitterWithoutATrackOnBothSidesMovesNothing)
{
    auto* host = new QWidget(&window);
    auto* grid = new GridLayout(host);
    // The splitter sits in the first track, so it has a neighbour after it but none before it to
    // trade space with. The columns must come back exactly as they were given.
    grid->SetColumns("6,*");
    auto* edge = new UResize(context, "a.edge", 1);
    auto* panel = new HintWidget({50, 50});
    grid->Add(edge, {0, 0});
    grid->Add(panel, {0, 1});
    host->setGeometry(0, 0, 206, 100);
    host->show();
    grid->activate();
    Drag(*edge, {40, 0});
    EXPECT_EQ(grid->Columns(), (std::vector {GridLength::Pixels(6), GridLength::Star()}));

    // Here there is no grid around the splitter at all. The drag has to pass without effect, and
    // in particular must not carry the widget itself along with the pointer.
    UResize loose(context, "a.loose", 1, &window);
    loose.resize(6, 40);
    loose.show();
    Drag(loose, {40, 0});
    EXPECT_EQ(loose.pos(), QPoint(0, 0));
}

}
