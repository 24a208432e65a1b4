// What the sheet grid draws: paper, placements, the selection tint, hatched blocked cells, the focus
// ring and rotation badges, checked on the pixels of the rendered control.
#include "SheetGridTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

using namespace SheetGridTests;

const QColor Accent = SelectionFill;
const QColor Red(0xFF, 0x00, 0x00);

class SheetGridPaintingTest : public SheetGridFixture {
protected:
    static QPoint Centre(SheetGrid& grid, std::int32_t cell)
    {
        // Left of the centre, clear of the badge in the top-right corner.
        const QRectF r = grid.CellRect(cell);
        return QPointF(r.x() + r.width() * 0.3, r.center().y()).toPoint();
    }

    static int CountNear(const QImage& image, const QRect& area, const QColor& colour)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += Near(image.pixelColor(x, y), colour) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(SheetGridPaintingTest, CellsShowPaperPlacementsAndTheSelectionTint)
{
    PlaceAt(0, 1);
    PlaceAt(4, 2);
    composition.Selection({1, 4});
    auto grid = SheetWindowGrid();
    const QImage image = Drawn(*grid);

    EXPECT_EQ(image.pixelColor(Centre(*grid, 2)), QColor(Qt::white)) << "empty cell: the white paper";
    EXPECT_TRUE(Near(image.pixelColor(Centre(*grid, 0)), Red)) << "placed cell";
    EXPECT_TRUE(Near(image.pixelColor(Centre(*grid, 1)), Accent)) << "selected empty cell: the tint alone";
    // Selected and placed: the picture at opacity 0.72 over the tint.
    EXPECT_TRUE(Near(image.pixelColor(Centre(*grid, 4)), SelectedPlacement))
        << image.pixelColor(Centre(*grid, 4)).name().toStdString();
    EXPECT_NE(image.pixelColor(5, 300), QColor(Qt::white)) << "outside the paper";

    // The light grey cell border between cells 2 and 5, thin and anti-aliased.
    const QRectF r = grid->CellRect(2);
    const QRect border(static_cast<int>(r.x()) + 10, static_cast<int>(r.bottom()) - 1, 40, 3);
    EXPECT_GE(CountInked(image, border), 40);
    EXPECT_GT(image.pixelColor(border.center()).lightness(), 180) << "light grey, not dark";
}

TEST_F(SheetGridPaintingTest, BlockedCellsAreHatched)
{
    BlockCells({5});
    auto grid = SheetWindowGrid();
    const QImage image = Drawn(*grid);
    const QRect blocked = grid->CellRect(5).toAlignedRect().adjusted(3, 3, -3, -3);
    const QRect free = grid->CellRect(6).toAlignedRect().adjusted(3, 3, -3, -3);
    // Lines of 1 pixel every 6 pixels, anti-aliased: between a tenth and a half of the pixels.
    const int area = blocked.width() * blocked.height();
    const int hatched = CountInked(image, blocked);
    EXPECT_GT(hatched, area / 10);
    EXPECT_LT(hatched, area / 2);
    EXPECT_EQ(CountInked(image, free), 0);
}

TEST_F(SheetGridPaintingTest, BadgesTellAutomaticFromManualRotation)
{
    PlaceAt(0, 1);
    PlaceAt(1, 2, 1);
    auto grid = SheetWindowGrid();
    const QImage image = Drawn(*grid);
    // Just inside the circle's left edge, clear of the letter.
    const auto badgeEdge = [&](std::int32_t cell) {
        const QRectF b = grid->Badge(cell);
        return QPointF(b.x() + 3, b.center().y()).toPoint();
    };
    EXPECT_TRUE(Near(image.pixelColor(badgeEdge(0)), Accent)) << "automatic";
    EXPECT_TRUE(Near(image.pixelColor(badgeEdge(1)), QColor(174, 183, 193))) << "manual";
    EXPECT_GT(CountNear(image, grid->Badge(0).toAlignedRect().adjusted(5, 5, -5, -5), QColor(Qt::white)), 3)
        << "the letter";
    const QRectF none = grid->Badge(2);
    EXPECT_EQ(image.pixelColor(QPointF(none.x() + 3, none.center().y()).toPoint()), QColor(Qt::white));
}

TEST_F(SheetGridPaintingTest, TheFocusRingFollowsTheFocusedCellWhileTheGridHasFocus)
{
    auto grid = SheetWindowGrid();
    composition.SetAnchor(4);
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    const QRectF r = grid->CellRect(4);
    const QPoint ring = QPointF(r.x() + 2, r.center().y()).toPoint();
    EXPECT_TRUE(Near(Drawn(*grid).pixelColor(ring), Accent)) << Drawn(*grid).pixelColor(ring).name().toStdString();

    grid->clearFocus();
    EXPECT_FALSE(Near(Drawn(*grid).pixelColor(ring), Accent)) << "no keyboard focus, no ring";
}

TEST_F(SheetGridPaintingTest, ThePlainFaceFillsBlockedAndSelectedCells)
{
    PlaceAt(0, 1);
    BlockCells({3});
    composition.Selection({1});
    auto grid = Grid({"sheets.grid.paint", 297, false, false});
    grid->Update();
    const QImage image = Drawn(*grid);
    // Scale 1, offsets 12: cell 0 spans 30 to 88 and 20.5 to 60.5.
    EXPECT_TRUE(Near(image.pixelColor(45, 40), Red));
    EXPECT_TRUE(Near(image.pixelColor(100, 40), Accent)) << "selected, opaque in the sheet window's look";
    const QColor blockedFill(0x4B, 0x61, 0x76); // "#475B6B" is the TextMuted token
    EXPECT_TRUE(Near(image.pixelColor(45, 90), blockedFill));
    // The diagonal of the blocked cell crosses (59, 80.5) in the light "grid" colour, anti-aliased
    // over half a pixel: about 38 lighter than the fill.
    EXPECT_GT(image.pixelColor(59, 80).lightness(), blockedFill.lightness() + 30);
    EXPECT_EQ(image.pixelColor(200, 200), QColor(Qt::white));
}

TEST_F(SheetGridPaintingTest, TheSidePanelsSelectionTintIsInvisible)
{
    // Its look reads "#008EFF30" alpha first: fully transparent.
    PlaceAt(0, 1);
    composition.Selection({0, 1});
    auto grid = Grid({"editor.left.sheet.grid.paint", 640, false, true});
    grid->resize(424, 590);
    grid->Update();
    const QImage image = Drawn(*grid);
    EXPECT_TRUE(Near(image.pixelColor(grid->CellRect(0).center().toPoint()), Red));
    EXPECT_EQ(image.pixelColor(grid->CellRect(1).center().toPoint()), QColor(Qt::white));
}

TEST_F(SheetGridPaintingTest, TheGridIsBoundToTheStyleEngineWhileItLives)
{
    auto grid = SheetWindowGrid();
    EXPECT_EQ(styles.Find("sheets.grid.paint"), &grid->Binding());
    EXPECT_EQ(grid->Binding().Descriptor().Name, "Сетка листа");
    EXPECT_EQ(grid->Binding().Descriptor().Family, "sheetGrid");
    EXPECT_EQ(grid->Binding().Descriptor().Window, "sheets");
    grid.reset();
    EXPECT_EQ(styles.Find("sheets.grid.paint"), nullptr) << "a disposed grid leaves the style engine";
    EXPECT_NE(styles.CatalogueEntry("sheets.grid.paint"), nullptr) << "its catalogue entry outlives it";
}

}
