// The virtualised table view: which rows and columns are realised at the top, at the end and far
// right, refused sizes, the stretched last column, remembered widths, column drags and arrow keys
// on the grips, density, the focus kept across rebuilds, the cells' cut texts, and the grip's line.
#include "DensityFileFixture.h"
#include "IdleLoop.h"
#include "StyleEngineFixture.h"

#include "appearance/elements/PaintValue.h"
#include "core/services/TamselError.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/rows/DataColumnResize.h"
#include "toolkit/rows/DataRowLayout.h"
#include "toolkit/rows/DataTableViewport.h"
#include "toolkit/rows/ListColumnWidths.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace DataTableViewportTests {

using Tamsel::DataColumnResize;
using Tamsel::DataRowLayout;
using Tamsel::DataTableColumn;
using Tamsel::DataTableViewport;

// NaN compares false with everything, so a check such as "x < 0" lets it through; the refusal
// tests pass it next to infinity to show that neither gets in as a size.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// A focusable control with an element id, as a row's text field would be.
class FocusCell : public BoundWidget::BoundWidget {
public:
    FocusCell(Tamsel::InterfaceStyles& styles, const std::string& id, QWidget* parent)
        : BoundWidget(styles, id, "field", parent)
    {
        // A plain QWidget has Qt::NoFocus, so the cell opts in to taking the focus by Tab and by
        // click.
        setFocusPolicy(Qt::StrongFocus);
    }
};

// Make builds the viewport under test and hands it Header, Row and Refill as callbacks. These
// count their calls and the viewport reports its realised ranges into lastRows and lastColumns, so
// a test scrolls or resizes and then compares counters, ranges and the widgets on the body.
class DataTableViewportTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        window.resize(420, 320);
        window.activateWindow();
        // QApplication::focusWidget() answers for the active window, so the focus tests depend on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A viewport of 400 × 300 in the window; rows of text cells "r<row>c<column>", a header of one
    // grip per column at its right edge.
    DataTableViewport& Make(std::int32_t rows, std::vector<double> widths, double baseHeight = 28,
        Tamsel::DensityManager* density = nullptr, bool stretch = false,
        std::function<std::string(std::int32_t)> key = nullptr)
    {
        // The row gap is 0 and the minimum column width 40, so rows lie exactly one row height
        // apart and row n starts at n × 28 by default. The window is the parent and deletes the
        // viewport unless a test does so first. The member is assigned before Set because Header
        // and Row reach the viewport through it.
        view = new DataTableViewport(context, "test.table.scroll", true, 0, 40, baseHeight, density, &window);
        view->setGeometry(0, 0, 400, 300);
        view->StretchLast = stretch;
        // The key goes in before Set, which looks up remembered widths while it takes the table
        // in.
        view->ColumnKey = std::move(key);
        DataTableViewport::RowRefill refill;
        // Without the flag the refill callback stays an empty std::function, and a row that comes
        // into range is then built by Row. The flag is read once here, so a test sets it before
        // Make.
        if (refillRows) {
            refill = [this](QWidget& line, std::int32_t row, const std::vector<DataTableColumn>& columns) {
                return Refill(line, row, columns);
            };
        }
        view->Set(rows, 0, std::move(widths), [this](const auto& columns) { return Header(columns); },
            [this](std::int32_t row, const auto& columns) { return Row(row, columns); },
            [this](const auto& realisedRows, const auto& realisedColumns) {
                lastRows = realisedRows;
                lastColumns = realisedColumns;
            },
            std::move(refill));
        view->show();
        // Showing the view leaves layout and scroll bar events in the queue; they have to run
        // before ranges and counters are read.
        Settle();
        return *view;
    }

    QWidget* Header(const std::vector<DataTableColumn>& columns)
    {
        ++headersBuilt;
        auto* header = new QWidget;
        for (const DataTableColumn& column : columns) {
            DataColumnResize* grip = view->ResizeHandle("test.table.grip." + std::to_string(column.Index), column.Index);
            grip->setParent(header);
            // Columns carry body coordinates: a column at 100 that is 100 wide puts an 8 wide grip
            // at 192, so that it ends where the column does.
            grip->move(static_cast<int>(column.X + column.Width) - grip->width(), 0);
        }
        return header;
    }

    // Builds a row in one of two forms: focusable cells with an id made of row and column, which
    // tests look up through styles.Find, or the text cells that Refill and
    // ExpectRowsShowTheirTexts understand. The flag is read on each call, so one table should not
    // mix the forms.
    QWidget* Row(std::int32_t row, const std::vector<DataTableColumn>& columns)
    {
        ++rowsBuilt;
        auto* line = new QWidget;
        for (const DataTableColumn& column : columns) {
            if (focusCells) {
                auto* cell = new FocusCell(styles, "test.table.cell." + std::to_string(row) + "." + std::to_string(column.Index), line);
                cell->setGeometry(static_cast<int>(column.X), 0, static_cast<int>(column.Width), 20);
                continue;
            }
            auto* text = new Tamsel::TruncatingText(QString("r%1c%2").arg(row).arg(column.Index));
            // The text has no parent until AddCell places it under the line; from then on it goes
            // when the line goes.
            DataRowLayout::AddCell(*line, *text, column, view->RowHeight());
        }
        return line;
    }

    // Row builder's texts for another row; refusing or failing as the test asks.
    bool Refill(QWidget& line, std::int32_t row, const std::vector<DataTableColumn>& columns)
    {
        // False refuses the reuse, and the viewport has to build a new row instead. Neither this
        // exit nor the exception below counts as a refill.
        if (refuseRefill) {
            return false;
        }
        if (failRefill) {
            throw std::runtime_error("refill");
        }
        ++rowsRefilled;
        // The cells are matched to the columns by position, so the line must hold its texts in
        // column order. A line with fewer cells than columns makes at() throw instead of reading
        // past the end.
        const std::vector<Tamsel::TruncatingText*> texts = DataRowLayout::CellTexts(line);
        for (std::size_t at = 0; at < columns.size(); ++at) {
            DataRowLayout::RefillCell(*texts.at(at), QString("r%1c%2").arg(row).arg(columns[at].Index), columns[at], view->RowHeight());
        }
        return true;
    }

    // Every row on the body sits at its row's place and shows that row's texts, and only the
    // realised rows are there.
    void ExpectRowsShowTheirTexts() const
    {
        // The range is half open: end is the first row that is not realised.
        const auto [first, end] = view->RealisedRows();
        int shown = 0;
        for (QObject* child : view->Body().children()) {
            auto* line = qobject_cast<QWidget*>(child);
            // Hidden children are skipped, so a row widget that is kept but not shown does not
            // count as a row on the body.
            if (!line || !line->isVisible()) {
                continue;
            }
            ++shown;
            // The row number is taken from the position, not from the text: y = 112 with a pitch
            // of 28 gives row 4. A row refilled for another index but not moved, or moved but not
            // refilled, therefore fails the text comparison.
            const int row = static_cast<int>(std::lround(line->y() / view->RowPitch()));
            EXPECT_GE(row, first);
            EXPECT_LT(row, end);
            QStringList texts;
            for (const Tamsel::TruncatingText* text : Texts(*line)) {
                texts.push_back(text->Text());
            }
            // Two columns are written into the expectation, so this helper suits two-column tables
            // alone.
            EXPECT_EQ(texts, QStringList({QString("r%1c0").arg(row), QString("r%1c1").arg(row)})) << "row " << row;
        }
        // A leftover row makes the count too large, a missing one too small.
        EXPECT_EQ(shown, end - first);
    }

    // Runs the queue several times over, because handling one event may post the next, as when a
    // resize changes a scroll bar that asks for another pass.
    static void Settle()
    {
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            // processEvents leaves deferred deletions waiting when no event loop is running, so
            // widgets dropped with deleteLater would otherwise still be found among the children.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Finds the visible grip of a column by its element id, or null when there is none. A rebuilt
    // header brings new grips, so callers ask again after a change instead of keeping the pointer.
    DataColumnResize* Grip(std::int32_t column) const
    {
        for (auto* grip : view->findChildren<DataColumnResize*>()) {
            if (grip->isVisible() && grip->Binding().Descriptor().Id == "test.table.grip." + std::to_string(column)) {
                return grip;
            }
        }
        return nullptr;
    }

    // setValue clamps to the bar's range, so a position past the end lands on the maximum. The
    // horizontal bar moves first, which may already cause a pass before the vertical one.
    void ScrollTo(int x, int y)
    {
        view->Scroll().horizontalScrollBar()->setValue(x);
        view->Scroll().verticalScrollBar()->setValue(y);
        Settle();
    }

    // Counts visible child widgets without looking at their contents, so it also works with
    // builders that return bare widgets.
    int RowsOnBody() const
    {
        int shown = 0;
        for (QObject* child : view->Body().children()) {
            shown += qobject_cast<QWidget*>(child) && static_cast<QWidget*>(child)->isVisible() ? 1 : 0;
        }
        return shown;
    }

    // TruncatingText has no meta object of its own: Qt's findChildren would take any widget for one.
    static std::vector<Tamsel::TruncatingText*> Texts(const QWidget& parent)
    {
        std::vector<Tamsel::TruncatingText*> texts;
        for (QWidget* child : parent.findChildren<QWidget*>()) {
            // isVisibleTo asks whether the text would show if the parent did, so hidden cells drop
            // out while the parent's own state does not matter.
            if (auto* text = dynamic_cast<Tamsel::TruncatingText*>(child); text && text->isVisibleTo(&parent)) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    // The indexes from first up to but not including end, the same convention as RealisedRows:
    // Range(2, 10) holds 2 to 9.
    static std::vector<std::int32_t> Range(std::int32_t first, std::int32_t end)
    {
        std::vector<std::int32_t> indexes;
        for (std::int32_t index = first; index < end; ++index) {
            indexes.push_back(index);
        }
        return indexes;
    }

    // Not an owning pointer: the window deletes the viewport as its child. A test that deletes it
    // earlier sets this to null.
    DataTableViewport* view = nullptr;
    bool focusCells = false;
    bool refillRows = false;
    // Read on each refill, so a test can switch refusing and failing on and off after the table
    // has been made.
    bool refuseRefill = false;
    bool failRefill = false;
    // The counters run for the whole test and already include the rows Make built, so tests take a
    // snapshot and compare differences.
    int headersBuilt = 0;
    int rowsBuilt = 0;
    int rowsRefilled = 0;
    std::vector<std::int32_t> lastRows;
    std::vector<std::int32_t> lastColumns;
};

TEST_F(DataTableViewportTest, BadMetricsAreRefusedByNameInTheirOrder)
{
    struct Case {
        double Gap;
        double Minimum;
        double Base;
        const char* Name;
    };
    // Some cases break several rules at once and must name the first: {-1, 0, 0} reports the gap,
    // {0, -5, 0} the minimum width. A gap of 0 is accepted, since {0, 0, 28} gets as far as the
    // minimum width, while that width and the base height have to be above 0.
    for (const Case& c : std::vector<Case> {{-1, 40, 28, "rowGap"}, {Nan, 40, 28, "rowGap"}, {-1, 0, 0, "rowGap"},
             {0, 0, 28, "minimumColumnWidth"}, {0, Infinity, 28, "minimumColumnWidth"}, {0, -5, 0, "minimumColumnWidth"},
             {0, 40, 0, "baseRowHeight"}, {0, 40, Nan, "baseRowHeight"}}) {
        SCOPED_TRACE(c.Name);
        try {
            DataTableViewport refused(context, "test.refused.scroll", true, c.Gap, c.Minimum, c.Base);
            ADD_FAILURE() << "accepted";
        } catch (const std::out_of_range& failure) {
            // The message is the bare parameter name, compared exactly; an exception of another
            // type would leave the loop and fail the test.
            EXPECT_STREQ(failure.what(), c.Name);
        }
    }
}

TEST_F(DataTableViewportTest, BadTableSizesAreRefusedAndATooNarrowSetWidthStoresTheMinimum)
{
    DataTableViewport& table = Make(10, {100, 100});
    struct Case {
        std::int32_t Rows;
        double Origin;
        std::vector<double> Widths;
    };
    // Each case has one fault: a negative row count, an origin that is negative or not finite, or
    // a width that is not finite or below the minimum of 40, which 39.5 misses by half a unit.
    for (const Case& c : std::vector<Case> {{-1, 0, {100}}, {10, -1, {100}}, {10, Nan, {100}}, {10, Infinity, {100}},
             {10, 0, {100, 39.5}}, {10, 0, {Nan}}, {10, 0, {Infinity}}}) {
        try {
            table.Set(c.Rows, c.Origin, c.Widths, [](const auto&) { return new QWidget; },
                [](std::int32_t, const auto&) { return new QWidget; });
            ADD_FAILURE() << "accepted " << c.Rows << " rows at " << c.Origin;
        } catch (const Tamsel::InvalidDataError& failure) {
            EXPECT_STREQ(failure.what(), "Неверные размеры таблицы");
        }
    }
    EXPECT_EQ(table.Widths(), (std::vector<double> {100, 100})) << "a refused table changes nothing";

    // Set refuses a width below the minimum, but SetWidth raises it: 12 becomes 40, and so does
    // NaN two lines on.
    table.SetWidth(1, 12);
    EXPECT_EQ(table.Widths(), (std::vector<double> {100, 40}));
    table.SetWidth(0, Nan);
    EXPECT_EQ(table.Widths(), (std::vector<double> {40, 40}));
    // The table has columns 0 and 1, so 2 and -1 name no column and the calls change nothing.
    table.SetWidth(2, 300);
    table.SetWidth(-1, 300);
    EXPECT_EQ(table.Widths(), (std::vector<double> {40, 40}));
    // A position is the sum of the widths before it, here 0 and then 40, so it has to follow each
    // change of width.
    EXPECT_EQ(table.Positions(), (std::vector<double> {0, 40}));
}

TEST_F(DataTableViewportTest, ATableOfNoRowsRealisesNoRowsButShowsItsHeader)
{
    DataTableViewport& table = Make(0, {100, 120});
    // An empty range is written as (0, 0). The columns are still realised, because the header
    // needs them even without rows.
    EXPECT_EQ(table.RealisedRows(), std::make_pair(0, 0));
    EXPECT_TRUE(lastRows.empty());
    EXPECT_EQ(lastColumns, (std::vector<std::int32_t> {0, 1}));
    EXPECT_EQ(table.Body().height(), 0);
    ASSERT_NE(table.HeaderControl(), nullptr);
    EXPECT_TRUE(table.HeaderControl()->isVisible());
    EXPECT_EQ(table.HeaderControl()->height(), 28);
}

TEST_F(DataTableViewportTest, RowsAndColumnsAreRealisedAroundTheViewAtTheTopTheEndAndFarRight)
{
    DataTableViewport& table = Make(100000, std::vector<double>(10, 100));
    const int viewHeight = table.Scroll().viewport()->height();
    // The count is rounded up because the last row may be cut by the edge: a view 270 high shows
    // ceil(270 / 28) = 10 rows and realises 15.
    const auto visible = static_cast<std::int32_t>(std::ceil(viewHeight / 28.0));
    EXPECT_EQ(table.Body().height(), 100000 * 28);
    EXPECT_EQ(table.RealisedRows(), std::make_pair(0, visible + 5)) << "visible rows and 5 more";
    EXPECT_EQ(lastRows, Range(0, visible + 5));
    EXPECT_EQ(RowsOnBody(), visible + 5);
    // Columns starting within 300 of the view's right edge.
    const int viewWidth = table.Scroll().viewport()->width();
    // A column that starts exactly at the limit still counts, hence the + 1: a view 400 wide
    // reaches to 700 and takes the starts 0 to 700, which is 8 columns.
    EXPECT_EQ(lastColumns, Range(0, (viewWidth + 300) / 100 + 1));

    ScrollTo(350, table.Scroll().verticalScrollBar()->maximum());
    const int offset = table.Scroll().verticalScrollBar()->value();
    // Two rows above the one at the offset stay realised. At the top of the table this margin is
    // cut off at row 0.
    const auto first = static_cast<std::int32_t>(std::floor(offset / 28.0)) - 2;
    EXPECT_EQ(table.RealisedRows(), std::make_pair(first, 100000)) << "the last row and none past it";
    // Offset 350 falls into column 3, so the range starts at 2; to the right, the reach goes past
    // the last start at 900 and the range stops at the column count.
    EXPECT_EQ(lastColumns, Range(2, 10)) << "one column left of the one at the offset";
    const QWidget* lastRow = nullptr;
    for (QWidget* row : table.Body().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Takes the visible row that covers a point 5 above the body's bottom edge, which lies
        // inside the last row.
        lastRow = row->isVisible() && row->geometry().contains(10, 100000 * 28 - 5) ? row : lastRow;
    }
    ASSERT_NE(lastRow, nullptr);
    EXPECT_EQ(lastRow->geometry(), QRect(0, 99999 * 28, table.Body().width(), 28));
    const std::vector<Tamsel::TruncatingText*> texts = Texts(*lastRow);
    ASSERT_FALSE(texts.empty());
    // The first text belongs to column 2, because columns 0 and 1 were not realised for this row.
    EXPECT_EQ(texts.front()->Text(), "r99999c2");
}

TEST_F(DataTableViewportTest, SixteenThousandColumnsRealiseOnlyThoseInView)
{
    DataTableViewport& table = Make(1000, std::vector<double>(16384, 40));
    const int viewWidth = table.Scroll().viewport()->width();
    // For a view 400 wide this is 700 / 40 + 1 = 18 of the 16384 columns: column 17 starts at 680,
    // column 18 at 720 is past the limit.
    const int taken = (viewWidth + 300) / 40 + 1;
    EXPECT_EQ(lastColumns, Range(0, taken)) << "starting at or before the view's width + 300";
    EXPECT_EQ(table.Body().width(), 16384 * 40);
    const int cells = static_cast<int>(Texts(table.Body()).size());
    // The number of cells is realised columns times realised rows, so it depends on the view and
    // not on the size of the table.
    EXPECT_EQ(cells, taken * (table.RealisedRows().second - table.RealisedRows().first));

    ScrollTo(300000, 0);
    // 300000 / 40 = 7500 is the column at the offset; the range begins one to its left, at 7499,
    // whose position is 299960.
    EXPECT_EQ(lastColumns, Range(7499, 7500 + (viewWidth + 300) / 40 + 1));
    EXPECT_EQ(table.RealisedColumns().front(), (DataTableColumn {7499, 7499 * 40.0, 40}));
}

TEST_F(DataTableViewportTest, NothingIsRebuiltWhileTheRealisedRowsAndColumnsStay)
{
    // Wide columns: the small scrolls below bring no column into reach.
    DataTableViewport& table = Make(1000, std::vector<double>(10, 1000));
    // The scroll bars that came with the table asked for one more pass.
    IdleLoop::RunFor(30);
    const int headers = headersBuilt;
    const int rows = rowsBuilt;
    // Both offsets are below one row height of 28, so row 0 stays at the top and the realised rows
    // do not change.
    ScrollTo(0, 10);
    ScrollTo(20, 20);
    EXPECT_EQ(rowsBuilt, rows);
    EXPECT_EQ(headersBuilt, headers);
    EXPECT_EQ(table.HeaderControl()->x(), -20) << "the header follows the body sideways";

    // Row 100 comes to the top and the range now starts at 98, so new rows are needed. The
    // horizontal offset stays at 20, which leaves the columns and with them the header alone.
    ScrollTo(20, 28 * 100);
    EXPECT_GT(rowsBuilt, rows);
    EXPECT_EQ(headersBuilt, headers) << "the header is rebuilt only for other columns";
}

TEST_F(DataTableViewportTest, TheLastColumnStretchesToTheViewUntilTheViewIsNarrowerThanTheTable)
{
    DataTableViewport& table = Make(20, {60, 60, 60}, 28, nullptr, true);
    const double viewWidth = table.Scroll().viewport()->width();
    // The last column starts at 60 + 60 = 120 and takes what is left: in a view 400 wide it is
    // realised 280 wide instead of 60.
    EXPECT_EQ(table.RealisedColumns().back(), (DataTableColumn {2, 120, viewWidth - 120}));
    EXPECT_TRUE(table.Stretched(2));
    EXPECT_FALSE(table.Stretched(1));
    EXPECT_EQ(table.Widths(), (std::vector<double> {60, 60, 60})) << "the stored width stays";

    // At 150 the view is narrower than the 180 the columns need, so nothing is left to give away
    // and the stored 60 applies again.
    table.resize(150, 300);
    Settle();
    EXPECT_FALSE(table.Stretched(2));
    EXPECT_EQ(table.RealisedColumns().back().Width, 60);
}

TEST_F(DataTableViewportTest, RememberedWidthsOutsideTheStoresLimitsAreIgnoredAndRaisedToTheMinimum)
{
    Tamsel::ListColumnWidths& store = Tamsel::ListColumnWidths::Beside(styles);
    const std::string prefix = "test.table.remembered.";
    store.Remember(prefix + "0", {30});
    store.Remember(prefix + "1", {1000});
    store.Remember(prefix + "2", {140});
    store.Remember(prefix + "3", {41});
    view = new DataTableViewport(context, "test.table.scroll", true, 0, 60, 28, nullptr, &window);
    // The key function has to be in place before Set, because Set picks the remembered widths up.
    view->ColumnKey = [&prefix](std::int32_t column) { return column == 4 ? std::string() : prefix + std::to_string(column); };
    view->Set(5, 0, {100, 100, 100, 100, 100}, [](const auto&) { return new QWidget; },
        [](std::int32_t, const auto&) { return new QWidget; });
    // 30 and 1000 lie outside what the store accepts, so the given 100 stays; 140 is taken as it
    // is; 41 is accepted by the store but raised to this table's minimum of 60.
    EXPECT_EQ(view->Widths(), (std::vector<double> {100, 100, 140, 60, 100}));
}

TEST_F(DataTableViewportTest, DraggingAGripStopsAtTheMinimumEscapeRestoresAndReleaseKeepsWithoutRemembering)
{
    const std::string key = "test.table.drag";
    Tamsel::ListColumnWidths::Beside(styles).Remember(key, {200});
    DataTableViewport& table = Make(50, {100, 100}, 28, nullptr, false, [&key](std::int32_t column) {
        return column == 0 ? key : std::string();
    });
    // The remembered 200 wins over the 100 passed to Set, so the drags below start from 200.
    ASSERT_EQ(table.Widths()[0], 200);
    // Starts a drag on column 0 and returns the global end point for the release. The points are
    // kept in global coordinates because the grip moves along with the edge it drags. The moves go
    // to the viewport and not to the grip, since the viewport itself keeps track of the drag in
    // ResizingColumn.
    const auto press = [&](int dx) -> QPoint {
        DataColumnResize* grip = Grip(0);
        if (!grip) {
            ADD_FAILURE() << "no grip";
            return {};
        }
        const QPoint start = grip->mapToGlobal(grip->rect().center());
        QTest::mousePress(grip, Qt::LeftButton, {}, grip->mapFromGlobal(start));
        EXPECT_EQ(table.ResizingColumn(), 0);
        // The move comes in two steps to show that the width is measured from the press point:
        // with dx = 35 the steps are 17 and 35 and give 200 + 35 = 235, whereas adding the steps
        // up would give 252.
        QTest::mouseMove(&table, table.mapFromGlobal(start + QPoint(dx / 2, 0)));
        QTest::mouseMove(&table, table.mapFromGlobal(start + QPoint(dx, 0)));
        Settle();
        return start + QPoint(dx, 0);
    };

    press(-500);
    EXPECT_EQ(table.Widths()[0], 40) << "the drag stops at the minimum";
    // The key goes to whichever widget holds the focus during the drag, so the press must have
    // left the focus somewhere that passes Escape on to the viewport.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(table.ResizingColumn(), -1);
    EXPECT_EQ(table.Widths()[0], 200) << "Escape gives the start width back";

    const QPoint end = press(35);
    EXPECT_EQ(table.Widths()[0], 235);
    // Column 1 starts where column 0 ends, so its position moves with the drag.
    EXPECT_EQ(table.Positions()[1], 235);
    QTest::mouseRelease(&table, Qt::LeftButton, {}, table.mapFromGlobal(end));
    Settle();
    EXPECT_EQ(table.ResizingColumn(), -1);
    EXPECT_EQ(table.Widths()[0], 235);
    // The store still holds the 200 from the start of the test, although the table now shows 235.
    EXPECT_EQ(Tamsel::ListColumns::OneWidth(context, key, 0), 200) << "a dragged width is not remembered";
}

TEST_F(DataTableViewportTest, ArrowsOnAFocusedGripStepByTenRememberTheWidthAndKeepTheMinimum)
{
    const std::string key = "test.table.arrows";
    DataTableViewport& table = Make(50, {100, 45}, 28, nullptr, false, [&key](std::int32_t column) {
        return key + "." + std::to_string(column);
    });
    Grip(0)->setFocus();
    // The grip is looked up again before each key press, because a new width may have replaced the
    // header and its grips.
    QTest::keyClick(Grip(0), Qt::Key_Right);
    Settle();
    EXPECT_EQ(table.Widths()[0], 110);
    EXPECT_EQ(Tamsel::ListColumns::OneWidth(context, key + ".0", 0), 110);

    QTest::keyClick(Grip(0), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(table.Widths()[0], 110) << "not with a modifier";

    Grip(1)->setFocus();
    QTest::keyClick(Grip(1), Qt::Key_Left);
    Settle();
    // 45 - 10 = 35 is below the minimum, so 40 is stored, and 40 is also what gets remembered.
    EXPECT_EQ(table.Widths()[1], 40);
    EXPECT_EQ(Tamsel::ListColumns::OneWidth(context, key + ".1", 0), 40);
}

class DataTableViewportDensityTest : public DensityFileFixture<DataTableViewportTest> {
protected:
    void TearDown() override
    {
        // Before the manager it listens to.
        delete view;
        // Deleting the view has already taken it out of the window's children, so the window does
        // not delete it again. A test that has cleared the pointer itself gets here with null,
        // where delete does nothing.
        view = nullptr;
        DensityFileFixture::TearDown();
    }
};

TEST_F(DataTableViewportDensityTest, ACompactWindowOrLargeHitAreasChangeTheRowHeightOnTheSameRow)
{
    struct Case {
        bool LargeHits;
        double Expected;
    };
    for (const Case& c : std::vector<Case> {{false, 32}, {true, 40}}) {
        SCOPED_TRACE(c.LargeHits ? "large hits" : "compact");
        Tamsel::DensityManager& density = Manager(c.LargeHits);
        DataTableViewport& table = Make(100000, std::vector<double>(4, 100), 30, &density);
        // Row 500 is brought to the top at the old height: offset 15000 with rows of 30, or 20000
        // with large hit areas, where rows are 40 from the start.
        ScrollTo(0, 500 * static_cast<int>(table.RowHeight()));
        QWidget other;
        // The signal carries the window concerned. This widget is never shown; it serves as a
        // window other than the viewport's, and the viewport must ignore it.
        density.Changed.Raise(&other, true);
        EXPECT_EQ(table.RowHeight(), c.LargeHits ? 40 : 30) << "another window's level is not the viewport's";

        density.Changed.Raise(&window, true);
        Settle();
        EXPECT_EQ(table.RowHeight(), c.Expected);
        EXPECT_EQ(table.HeaderControl()->height(), c.Expected);
        EXPECT_EQ(table.Body().height(), 100000 * c.Expected);
        // The offset is recalculated so that the same row stays at the top: 15000 becomes 500 × 32
        // = 16000. Keeping the old offset would show a row near 468 instead.
        EXPECT_EQ(table.Scroll().verticalScrollBar()->value(), 500 * c.Expected) << "still on row 500";
        EXPECT_EQ(table.RealisedRows().first, 498);
        // The viewport goes before the manager, as in TearDown, and the next case gets a new
        // manager with its own setting.
        delete view;
        view = nullptr;
        manager.reset();
    }
}

TEST_F(DataTableViewportTest, AFocusedControlKeepsTheFocusAcrossAForcedRebuildUntilItsRowScrollsAway)
{
    focusCells = true;
    DataTableViewport& table = Make(1000, {100, 100, 100});
    // Row 1 is realised at the top of the table, so its cell is registered under this id.
    auto* focused = static_cast<QWidget*>(styles.Find("test.table.cell.1.0")->View());
    focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focused);

    table.Update(true);
    // The focus may reach the new control some events later, so the test waits for the id instead
    // of checking at once. The old pointer is afterwards compared but not followed.
    ASSERT_TRUE(IdleLoop::RunUntil([] {
        auto* now = dynamic_cast<Tamsel::IUiBound*>(QApplication::focusWidget());
        return now && now->Binding().Descriptor().Id == "test.table.cell.1.0";
    }, 2000));
    EXPECT_NE(QApplication::focusWidget(), focused) << "a new control with the same id";

    ScrollTo(0, 28 * 500);
    IdleLoop::RunFor(50);
    // The viewport takes the focus itself, so the keyboard focus stays within the table after the
    // control has gone.
    EXPECT_EQ(QApplication::focusWidget(), &table) << "its row went: the focus waits on the viewport";
}

TEST_F(DataTableViewportTest, AScrollOfAFewRowsKeepsTheRowsThatStayAndTheFocusInThem)
{
    focusCells = true;
    DataTableViewport& table = Make(1000, {100, 100});
    // Lets the pass requested by new scroll bars finish, so that it does not disturb the count of
    // built rows.
    IdleLoop::RunFor(30);
    const auto rows = table.RealisedRows();
    // Row 10 lies in the range both before and after the scroll, so its control must stay the same
    // object.
    QWidget* staying = styles.Find("test.table.cell.10.0")->View();
    staying->setFocus();
    const int built = rowsBuilt;
    ScrollTo(0, 28 * 4);
    // Scrolling by 4 rows moves the range by 2: its start was held at 0 and is now 4 - 2 = 2. The
    // number of realised rows is unchanged, so 2 rows leave and 2 enter.
    ASSERT_EQ(table.RealisedRows(), std::make_pair(rows.first + 2, rows.second + 2));
    EXPECT_EQ(rowsBuilt, built + 2) << "only the rows that came into range";
    EXPECT_EQ(styles.Find("test.table.cell.10.0")->View(), staying);
    EXPECT_EQ(QApplication::focusWidget(), staying);
    const Tamsel::UiBinding* gone = styles.Find("test.table.cell.0.0");
    // The row may be deleted or merely hidden, so a missing binding, one without a view and a
    // hidden view are all accepted.
    EXPECT_TRUE(!gone || !gone->View() || !gone->View()->isVisible()) << "row 0 left the range";
}

TEST_F(DataTableViewportTest, AFocusedControlScrolledOutOfSightSidewaysLeavesTheFocusOnTheViewport)
{
    focusCells = true;
    DataTableViewport& table = Make(100, {200, 200, 200, 200});
    styles.Find("test.table.cell.0.0")->View()->setFocus();
    // Column 0 stays realised (one left of the one at the offset) but shows nothing.
    ScrollTo(250, 0);
    // The forced rebuild makes a new cell with the old id, which could take the focus back; it
    // must not, because column 0 covers 0 to 200 and the view starts at 250.
    table.Update(true);
    IdleLoop::RunFor(50);
    EXPECT_EQ(QApplication::focusWidget(), &table);
}

TEST_F(DataTableViewportTest, AFailingRowBuilderLeavesTheViewportUsable)
{
    DataTableViewport& table = Make(100, {100});
    bool fail = true;
    // The exception from the builder reaches the caller of Set, in the middle of filling the body.
    EXPECT_THROW(table.Set(100, 0, {100}, [](const auto&) { return new QWidget; },
                     [&fail](std::int32_t, const auto&) -> QWidget* {
                         if (fail) {
                             throw std::runtime_error("builder");
                         }
                         return new QWidget;
                     }),
        std::runtime_error);
    // The builder captured the flag by reference, so it succeeds from now on without another call
    // to Set.
    fail = false;
    table.Update(true);
    EXPECT_GT(RowsOnBody(), 0);
}

TEST_F(DataTableViewportTest, AScrollRefillsTheControlsOfLeavingRowsAndAColumnChangeBuildsThemAnew)
{
    refillRows = true;
    DataTableViewport& table = Make(1000, {100, 100});
    const int built = rowsBuilt;
    // The range before the scroll is copied, because entered is worked out from the old end.
    const auto [first, end] = table.RealisedRows();
    ScrollTo(0, 28 * 4);
    const int entered = table.RealisedRows().second - end;
    ASSERT_GT(entered, 0);
    // The rows that left at the top supply the controls for those that entered at the bottom, so
    // nothing new is built.
    EXPECT_EQ(rowsBuilt, built);
    EXPECT_EQ(rowsRefilled, entered) << "only the rows that came into range";
    ExpectRowsShowTheirTexts();

    ScrollTo(0, 28 * 500);
    EXPECT_EQ(rowsBuilt, built) << "a page away: every control is refilled";
    // No row stays in range after this jump, so one refill per realised row is added to the
    // earlier ones.
    EXPECT_EQ(rowsRefilled, entered + (end - first));
    ExpectRowsShowTheirTexts();

    // The cells were laid out for a width of 100. A change of columns does not go through
    // refilling, so the refill count stays where it was.
    table.SetWidth(0, 150);
    Settle();
    EXPECT_EQ(rowsBuilt, built + (end - first)) << "other widths: every row is built again";
    EXPECT_EQ(rowsRefilled, entered + (end - first));
    ExpectRowsShowTheirTexts();
}

TEST_F(DataTableViewportTest, ARefusedOrFailingRefillFallsBackToNewRowsAndLeavesNoStaleOnes)
{
    refillRows = true;
    DataTableViewport& table = Make(1000, {100, 100});
    const auto [first, end] = table.RealisedRows();
    const int built = rowsBuilt;
    refuseRefill = true;
    ScrollTo(0, 28 * 200);
    // Each refusal costs one newly built row, and none of the old rows may remain on the body.
    EXPECT_EQ(rowsBuilt, built + (end - first));
    ExpectRowsShowTheirTexts();

    refuseRefill = false;
    failRefill = true;
    // Past the scroll bar's signal, whose handler reports failures instead of passing them on.
    QScrollBar& bar = *table.Scroll().verticalScrollBar();
    // With the signal blocked the bar moves but the viewport does not notice. Update(false) then
    // meets the new offset, starts the refill itself and throws straight to the test.
    bar.blockSignals(true);
    bar.setValue(28 * 600);
    bar.blockSignals(false);
    EXPECT_THROW(table.Update(false), std::runtime_error);
    failRefill = false;
    // After the exception some rows may be half done; the forced pass has to replace them, which
    // the check by position and text confirms.
    table.Update(true);
    Settle();
    ExpectRowsShowTheirTexts();
}

TEST(DataRowLayoutTest, LongCellTextsAreCutBeforeLayoutEveryCharacterStaysTextAndARefilledCellMatchesANewOne)
{
    // One character outside the Basic Multilingual Plane, which takes two QChars in a QString.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* Name;
        QString Text;
        QString Shown;
    };
    const QString ellipsis(QChar(0x2026));
    // The limit is 500 QChars, followed by an ellipsis if anything was cut. A pair must not be
    // split: after 499 letters it would straddle the limit and is dropped whole, after 498 it ends
    // exactly at 500 and stays.
    const std::vector<Case> cases {
        {"500 stay", QString(500, 'a'), QString(500, 'a')},
        {"600 cut", QString(600, 'b'), QString(500, 'b') + ellipsis},
        {"100,000 cut", QString(100000, 'c'), QString(500, 'c') + ellipsis},
        {"pair at 500", QString(499, 'd') + pair + "e", QString(499, 'd') + ellipsis},
        {"pair before 500", QString(498, 'd') + pair + "ef", QString(498, 'd') + pair + ellipsis},
        {"markup, controls, bidi", QString::fromUtf8("<b>x</b>\t\x01\xE2\x80\xAE" "abc\xE2\x80\x8F"),
            QString::fromUtf8("<b>x</b>\t\x01\xE2\x80\xAE" "abc\xE2\x80\x8F")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget row;
        auto* text = new Tamsel::TruncatingText(c.Text);
        // The column is given as index 3, position 120 and width 80, with a row height of 30.
        // AddCell puts the text into a panel of that size inside the row.
        DataRowLayout::AddCell(row, *text, {3, 120, 80}, 30);
        EXPECT_EQ(text->Text(), c.Shown);
        EXPECT_FALSE(text->Wrapping());
        QWidget* panel = text->parentWidget();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), &row);
        EXPECT_EQ(panel->geometry(), QRect(120, 0, 80, 30));
        EXPECT_EQ(text->width(), 80);
        EXPECT_EQ(text->y(), (30 - text->height()) / 2) << "centred vertically";
        // Even the text of exactly 500, which is not cut, is far too long for a width of 80, so
        // its shown line ends with an ellipsis as well.
        if (c.Text.size() >= 500) {
            EXPECT_TRUE(text->ShownLines().front().endsWith(ellipsis)) << "ends with … where it does not fit";
        }

        // A cell made for another text, refilled, is laid out as the new one.
        QWidget reused;
        // This text has two lines and another place and width, so anything left over from its
        // layout would show up in the comparisons below.
        auto* refilled = new Tamsel::TruncatingText(QStringLiteral("две\nстроки"));
        DataRowLayout::AddCell(reused, *refilled, {3, 40, 60}, 30);
        DataRowLayout::RefillCell(*refilled, c.Text, {3, 120, 80}, 30);
        EXPECT_EQ(DataRowLayout::CellTexts(reused), std::vector<Tamsel::TruncatingText*> {refilled});
        EXPECT_EQ(refilled->Text(), text->Text());
        EXPECT_EQ(refilled->parentWidget()->geometry(), panel->geometry());
        EXPECT_EQ(refilled->geometry(), text->geometry());
    }
}

TEST_F(DataTableViewportTest, TheGripDrawsOneLineAtThreeAndAHalfInItsResolvedBackingColour)
{
    // The colour is set before the grip is made, so the grip finds it when it resolves its look.
    defaults.values[Tamsel::InterfaceStyles::Key(styles.Theme(), "test.grip.look", "backing", "normal", "color")] =
        Tamsel::PaintValue::Color({1, 0, 0, 1});
    DataColumnResize grip(context, "test.grip.look", [] { return 100.0; }, [](double) {}, 40);
    EXPECT_EQ(grip.size(), QSize(8, 28));
    EXPECT_EQ(grip.Binding().Descriptor().Name, "Изменить ширину столбца");
    EXPECT_EQ(grip.Binding().Descriptor().Family, "separator");
    ASSERT_EQ(grip.Binding().Descriptor().Parts.size(), 1u);
    EXPECT_EQ(grip.Binding().Descriptor().Parts.front().Id, "backing");
    QImage image(grip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without the background flag keeps Qt from filling the widget's background, so
    // pixels the grip does not paint stay transparent.
    grip.render(&image, {}, {}, QWidget::DrawChildren);
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 8; ++x) {
            // A line one unit wide centred on 3.5 covers exactly the pixel column 3, so there are
            // no blended neighbours. It leaves 4 free at both ends: 4 to 23 in a height of 28.
            const bool line = x == 3 && y >= 4 && y < 24;
            EXPECT_EQ(image.pixelColor(x, y), line ? QColor(255, 0, 0) : QColor(Qt::transparent)) << x << "," << y;
        }
    }
    // With 4 free at both ends a height of 6 leaves 6 - 8 = -2 for the line, so nothing may be
    // drawn.
    grip.setFixedHeight(6);
    image = QImage(grip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    grip.render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::transparent)) << "no line below 8 high";
}

TEST_F(DataTableViewportTest, AGripRunningItsOwnDragIsCancelledByAStyleChangeAndByHidingIt)
{
    std::vector<double> previews;
    for (const char* how : {"style context", "hidden"}) {
        SCOPED_TRACE(how);
        previews.clear();
        // A grip made directly from a width getter, a preview callback and a minimum runs the drag
        // itself, without a viewport.
        auto* grip = new DataColumnResize(context, std::string("test.grip.own.") + how, [] { return 100.0; },
            [&previews](double width) { previews.push_back(width); }, 40);
        grip->setParent(&window);
        grip->move(50, 50);
        grip->show();
        const QPoint start = grip->rect().center();
        QTest::mousePress(grip, Qt::LeftButton, {}, start);
        QTest::mouseMove(grip, start + QPoint(30, 0));
        ASSERT_TRUE(grip->Dragging());
        if (std::string(how) == "hidden") {
            grip->hide();
        } else {
            styles.ContextChanged.Raise();
        }
        EXPECT_FALSE(grip->Dragging());
        // The move by 30 previews 100 + 30 = 130; the cancel previews the start width once more,
        // so the owner of the column is put back without an extra signal.
        EXPECT_EQ(previews, (std::vector<double> {130, 100})) << "the start width again";
        delete grip;
    }
}

}
