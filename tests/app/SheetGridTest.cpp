// The sheet grid's geometry, its page picture and what a refused rendering leaves behind.
#include "SheetGridTestSupport.h"

#include "core/services/TamselError.h"

#include <QCoreApplication>
#include <QImage>

#include <cmath>

namespace {

using namespace SheetGridTests;

// Builds the grid widget on the fixture's composition and reads its geometry, picture, failure
// text and tooltip back. The page renderer is passed in, so a test can count its calls, make it
// throw or use the application's own. Changes reach the grid in two steps: the test edits the
// shared composition, then calls Update, which renders again if the page changed. SheetWindowGrid
// already resizes and calls Update, so whatever its renderer needs must be set up before that
// call.
class SheetGridTest : public SheetGridFixture {};

TEST_F(SheetGridTest, TheSheetWindowCentresTheA4PageInItsControl)
{
    auto grid = SheetWindowGrid();
    // min(784 / 210, 584 / 297): the height decides.
    const double scale = 584.0 / 297.0;
    // The 784 and 584 are the control less a margin of 8 on each side. At this scale the page is
    // about 412.9 wide, so the horizontal offset is about 193.5.
    const SheetGrid::PageGeometry at = grid->Geometry();
    EXPECT_DOUBLE_EQ(at.Scale, scale);
    EXPECT_DOUBLE_EQ(at.Offset.x(), (800 - 210 * scale) / 2);
    EXPECT_DOUBLE_EQ(at.Offset.y(), 8);
    EXPECT_EQ(grid->PaperBounds(), QRectF(at.Offset.x(), 8, 210 * scale, 584));
    EXPECT_EQ(grid->size(), QSize(800, 600)) << "the sheet window's grid keeps its size";
}

TEST_F(SheetGridTest, TheSidePanelTakesTheWidthAndAHeightInThePagesProportion)
{
    auto grid = Grid({"editor.left.sheet.grid.paint", 640, false, true});
    EXPECT_TRUE(grid->hasHeightForWidth());
    EXPECT_EQ(grid->heightForWidth(424), 590) << "24 + 400 × 297 / 210 = 589.7";
    EXPECT_EQ(grid->heightForWidth(10), 24) << "the width less 24 counts as at least 0";
    // At the height just asked for, the width must decide: 400 / 210 = 1.9048 against 566 / 297 =
    // 1.9057. Rounding the height up, not down, keeps that order.
    grid->resize(424, 590);
    // Margin 12: min(400 / 210, 566 / 297).
    EXPECT_DOUBLE_EQ(grid->Geometry().Scale, 400.0 / 210.0);
}

TEST_F(SheetGridTest, ThePlainFaceSizesItselfToThePagePlus24)
{
    auto grid = Grid({"sheets.grid.paint", 700, false, false});
    EXPECT_FALSE(grid->hasHeightForWidth());
    // In this face Update also resizes the widget, so the size is checked only after it.
    grid->Update();
    // min(1.6, 700 / 210, 700 / 297) = 1.6: 210 × 1.6 + 24 and 297 × 1.6 + 24 = 499.2, rounded up.
    EXPECT_DOUBLE_EQ(grid->Geometry().Scale, 1.6);
    EXPECT_EQ(grid->Geometry().Offset, QPointF(12, 12));
    EXPECT_EQ(grid->size(), QSize(360, 500));

    // A limit of 297 makes one millimetre one pixel, because 297 / 297 is less than 297 / 210. The
    // cell tests below use it to get plain numbers.
    auto small = Grid({"sheets.grid.paint", 297, false, false});
    EXPECT_DOUBLE_EQ(small->Geometry().Scale, 1.0) << "min(1.6, 297 / 210, 297 / 297)";
}

TEST_F(SheetGridTest, CellsAndBadgesAreTheLayoutsMillimetresMapped)
{
    // Scale 1 and offsets 12: cell 4 (column 1, row 1) lies at 12 + 18 + 58 and 12 + 8.5 + 40.
    auto grid = Grid({"sheets.grid.paint", 297, false, false});
    EXPECT_EQ(grid->CellRect(4), QRectF(88, 60.5, 58, 40));
    // The badge is 20 × 20 and sits 4 in from the cell's top and right edges: 146 - 4 - 20 = 122
    // and 60.5 + 4 = 64.5.
    EXPECT_EQ(grid->Badge(4), QRectF(88 + 58 - 24, 64.5, 20, 20));
    // Cells count row by row from 0, so 20 is the last valid index and 21 the first that throws.
    EXPECT_THROW(grid->CellRect(21), Tamsel::InvalidDataError) << "beyond the 3 × 7 cells";
}

TEST_F(SheetGridTest, APointOnABorderBelongsToTheLowestCellThatTouchesIt)
{
    auto grid = Grid({"sheets.grid.paint", 297, false, false});
    struct Row {
        QPointF point;
        std::optional<std::int32_t> cell;
    };
    // The cells span 30 to 30 + 3 × 58 = 204 across and 20.5 to 20.5 + 7 × 40 = 300.5 down. Both
    // outer edges count as inside; a point past them gives no cell.
    const std::vector<Row> rows = {
        {{30, 20.5}, 0},    // the page's first cell corner
        {{88, 40}, 0},      // between cells 0 and 1
        {{88.01, 40}, 1},
        {{50, 60.5}, 0},    // between cells 0 and 3
        {{88, 60.5}, 0},    // the corner of 0, 1, 3 and 4
        {{88, 61}, 3},      // between 3 and 4
        {{204, 300.5}, 20}, // the last cell's far corner
        {{29.9, 40}, std::nullopt},
        {{100, 300.6}, std::nullopt},
        {{5, 5}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << ", " << row.point.y());
        EXPECT_EQ(grid->CellAt(row.point), row.cell);
    }
}

TEST_F(SheetGridTest, ThePictureIsRenderedOncePerRevisionAndActiveSheet)
{
    int renders = 0;
    std::vector<bool> paperFlags;
    // Captures by reference, so the counter and the flags must outlive each grid that holds this
    // renderer.
    auto counting = [&](const Json& sheet, bool withSheetPaper) {
        ++renders;
        paperFlags.push_back(withSheetPaper);
        return RedPlacements(sheet, withSheetPaper);
    };
    auto grid = SheetWindowGrid(counting);
    EXPECT_EQ(renders, 1);
    EXPECT_FALSE(grid->Picture().isNull());
    grid->Update();
    composition.Selection({1, 2});
    grid->Update();
    EXPECT_EQ(renders, 1) << "selections do not change the page";

    PlaceAt(2, 1);
    grid->Update();
    EXPECT_EQ(renders, 2);
    // Two changes before one Update cost one rendering, which takes the count from 2 to 3.
    composition.AddPage();
    composition.Activate(1);
    grid->Update();
    EXPECT_EQ(renders, 3) << "another active sheet";
    EXPECT_EQ(paperFlags, (std::vector<bool> {false, false, false})) << "the sheet window's picture is transparent";

    // This grid shares the counter with the first one, so only the last flag is looked at.
    auto panel = Grid({"editor.left.sheet.grid.paint", 640, false, true}, counting);
    panel->Update();
    EXPECT_TRUE(paperFlags.back()) << "the side panel's picture has sheet paper";
}

TEST_F(SheetGridTest, ARefusedRenderingKeepsTheOldPictureAndTellsWhy)
{
    bool refuse = false;
    // The flag is captured by reference, so the test can switch refusal on and off while the grid
    // holds the renderer.
    auto pages = [&](const Json& sheet, bool withSheetPaper) -> std::unique_ptr<Tamsel::Scene> {
        if (refuse) {
            throw Tamsel::InvalidDataError("Ячейка вне листа");
        }
        return RedPlacements(sheet, withSheetPaper);
    };
    auto grid = SheetWindowGrid(pages);
    ASSERT_FALSE(grid->Picture().isNull());
    // QImage is copied on write, so this copy keeps the old pixels whatever the grid does with its
    // own.
    const QImage before = grid->Picture();
    EXPECT_FALSE(grid->PreviewFailure());

    refuse = true;
    PlaceAt(0, 1);
    grid->Update();
    ASSERT_TRUE(grid->PreviewFailure());
    EXPECT_EQ(*grid->PreviewFailure(), "Ячейка вне листа");
    EXPECT_EQ(grid->toolTip().toStdString(), "Предварительный просмотр: Ячейка вне листа");
    EXPECT_EQ(grid->Picture(), before) << "the previous picture stays";

    grid->Update();
    EXPECT_TRUE(grid->PreviewFailure()) << "each Update tries again";

    refuse = false;
    grid->Update();
    EXPECT_FALSE(grid->PreviewFailure());
    EXPECT_TRUE(grid->toolTip().isEmpty());
    EXPECT_NE(grid->Picture(), before) << "the placement now shows";
}

TEST_F(SheetGridTest, ACodedFailureIsShownWithItsCatalogueText)
{
    // An exception that is not one of the application's own errors gives the general text; its own
    // message must not reach the user.
    auto grid = SheetWindowGrid([](const Json&, bool) -> std::unique_ptr<Tamsel::Scene> {
        throw std::runtime_error("internal detail");
    });
    ASSERT_TRUE(grid->PreviewFailure());
    EXPECT_EQ(*grid->PreviewFailure(), "Не удалось выполнить действие") << "error.general";
    EXPECT_TRUE(grid->Picture().isNull());
    // The control's centre would lie inside the page, so the window colour there shows that no
    // paper was painted either.
    EXPECT_EQ(Drawn(*grid).pixelColor(400, 300), grid->palette().window().color()) << "no picture: nothing is drawn";
}

TEST_F(SheetGridTest, ACoarsePictureIsSharpenedOnceLater)
{
    // The first picture of a 100 × 100 control is small; growing the control makes it too coarse.
    int renders = 0;
    auto counting = [&](const Json& sheet, bool withSheetPaper) {
        ++renders;
        return RedPlacements(sheet, withSheetPaper);
    };
    auto grid = Grid({"sheets.grid.paint", 100, true, false}, counting);
    grid->resize(100, 100);
    grid->Update();
    const int firstWidth = grid->Picture().width();
    // 100 < 300: the preview resolution puts 512 pixels on the longer side.
    EXPECT_EQ(grid->Picture().height(), 512);

    // No Update follows, so the grid still holds the small picture, and only painting can notice
    // that it is too coarse.
    grid->resize(1600, 1600);
    Drawn(*grid);
    EXPECT_TRUE(grid->SharpeningPending());
    Drawn(*grid);
    // Delivers only events posted to this grid, so the sharpening job has to be addressed to the
    // widget itself. Until this call nothing is rendered, which is why two paints can share one
    // job.
    QCoreApplication::sendPostedEvents(grid.get());
    EXPECT_FALSE(grid->SharpeningPending());
    EXPECT_EQ(renders, 2) << "one job for two paints";
    EXPECT_GT(grid->Picture().width(), firstWidth);
    // Sharpening is capped: the 1600 control may not push the longer side beyond 2048 pixels.
    EXPECT_LE(std::max(grid->Picture().width(), grid->Picture().height()), 2048);
}

TEST_F(SheetGridTest, TheApplicationRendersAnEmptySheetWithItsOwnPipeline)
{
    auto grid = SheetWindowGrid(SheetGrid::ApplicationPages([] { return nullptr; }));
    EXPECT_FALSE(grid->PreviewFailure()) << grid->PreviewFailure().value_or("");
    ASSERT_FALSE(grid->Picture().isNull());
    EXPECT_EQ(grid->Picture().pixelColor(10, 10).alpha(), 0) << "transparent page picture";
}

TEST_F(SheetGridTest, TheApplicationsRefusalOfALabelReachesTheTooltip)
{
    // The fixture's composition takes any document; the scene builder does not take this one.
    PlaceAt(0, 1);
    // The placement is made first because the rendering happens inside this call.
    auto grid = SheetWindowGrid(SheetGrid::ApplicationPages([] { return nullptr; }));
    ASSERT_TRUE(grid->PreviewFailure());
    // The wording belongs to the scene builder, so the test asks only for some text and for the
    // same text in the tooltip.
    EXPECT_FALSE(grid->PreviewFailure()->empty());
    EXPECT_EQ(grid->toolTip().toStdString(), "Предварительный просмотр: " + *grid->PreviewFailure());
    // There was no earlier picture to keep, unlike in the test where a refusal follows a good
    // rendering.
    EXPECT_TRUE(grid->Picture().isNull());
}

}
