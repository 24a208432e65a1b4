// The template diagram drawn offscreen: theme colours, label shapes, sheet cells, captions and the
// sources it cannot draw.
#include "sheets/TemplateDiagram.h"

#include "PaintCounter.h"

#include "appearance/builtin/UiDefaults.h"
#include "core/services/TamselError.h"
#include "sheets/TemplateSourceColors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace TemplateDiagramTests {

using Orvane::Core::Json;
using Tamsel::TemplateDiagram;
using Tamsel::TemplateSourceColors;

// Draws a TemplateDiagram into an image and compares single pixels with positions worked out from
// padding, scale and millimetres. Label and Sheet build the JSON sources, which tests alter before
// SetSource. Rendered makes an image of the widget's current size, so resize has to come before
// it. The other helpers reduce an image to a count, a distance or a list of points. Expected
// colours are either literals or looked up through the diagram itself, and this grey backdrop
// shows where nothing was painted.
const QColor Backdrop(60, 60, 60);
const QColor White(Qt::white);

const std::vector<std::string> Themes = {"Dark", "Gray", "Light"};

// The smallest label source the tests draw: it has no shape and no cornerRadiusMM, so tests that
// care about either add the key themselves.
Json Label(double width, double height)
{
    return Json{{"document", {{"ziver", {{"widthMM", width}, {"heightMM", height}}}}}};
}

// A page of 200 × 200 mm with 2 columns and 3 rows of 80 × 50 mm cells, 10 from the left, 20 from
// the top, 20 apart across and 10 down.
Json Sheet(bool builtIn)
{
    // Across, 10 + 80 + 20 + 80 leaves 10 mm at the right; down, 20 + 3 × 50 + 2 × 10 = 190 leaves
    // 10 mm at the bottom. All cells therefore lie on the page, with white paper around them to
    // probe.
    return Json{{"sheet",
                 {{"pageWidthMM", 200}, {"pageHeightMM", 200}, {"rows", 3}, {"columns", 2}, {"marginLeftMM", 10},
                  {"marginTopMM", 20}, {"cellWidthMM", 80}, {"cellHeightMM", 50}, {"horizontalGapMM", 20},
                  {"verticalGapMM", 10}, {"isBuiltIn", builtIn}}}};
}

// Drawn over a grey backdrop and shifted by half a pixel, so that every whole coordinate of the
// diagram is a pixel centre and its lines of width 1 cover whole pixels.
QImage Rendered(const TemplateDiagram& diagram)
{
    QImage image(diagram.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill has to come before painting for Unchanged
    // and the pixel checks to mean anything.
    image.fill(Backdrop);
    QPainter painter(&image);
    painter.translate(0.5, 0.5);
    diagram.Render(painter);
    return image;
}

// Asks the diagram for the colour by the name it draws with. Tests using this check where a colour
// lands; the literal values are checked in the theme test.
QColor Colour(const TemplateDiagram& diagram, const char* name)
{
    return diagram.Color(name).color();
}

// Sum of the differences of the three channels, from 0 for equal colours to 765 for black against
// white. Alpha is left out, as the images are opaque.
int Distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// An exact comparison: a single pixel of shadow or blended edge is enough to return false.
bool Unchanged(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != Backdrop) {
                return false;
            }
        }
    }
    return true;
}

TEST(TemplateDiagramTest, DefaultsAndColoursOfTheThemes)
{
    TemplateDiagram diagram;
    EXPECT_FALSE(diagram.Source());
    EXPECT_EQ(diagram.Theme(), "Dark");
    EXPECT_EQ(diagram.UnitCaption(), "мм");
    EXPECT_EQ(diagram.UnitMillimetres(), 1);
    EXPECT_FALSE(diagram.Compact() || diagram.Detailed() || diagram.Invalid());

    struct Row {
        std::string theme;
        QColor invalid;
        QColor grid;
        QColor border;
    };
    // "dark" in lower case and the empty name get the colours of "Light", so theme names are
    // case-sensitive and an unknown one falls back to the light set.
    for (const Row& row : std::vector<Row>{
             {"Gray", {191, 51, 69}, {218, 218, 218}, {200, 200, 200}},
             {"Light", {191, 51, 69}, {215, 229, 239}, {173, 216, 254}},
             {"dark", {191, 51, 69}, {215, 229, 239}, {173, 216, 254}},
             {"", {191, 51, 69}, {215, 229, 239}, {173, 216, 254}},
         }) {
        SCOPED_TRACE(row.theme);
        diagram.SetTheme(row.theme);
        EXPECT_EQ(Colour(diagram, "invalid"), row.invalid);
        EXPECT_EQ(Colour(diagram, "sheetGrid"), row.grid);
        // Outside "Dark" both borders share one colour, and a name the diagram doesn't know, such
        // as "anything", gets it too.
        for (const char* name : {"sheetBorder", "thermalBorder", "anything"}) {
            EXPECT_EQ(Colour(diagram, name), row.border) << name;
        }
    }

    diagram.SetTheme("Dark");
    // The dark colours come from the table in TemplateSourceColors, so they are compared with that
    // table and not with literals. Changing the delivered colours leaves this part passing.
    const auto& dark = TemplateSourceColors::Dark();
    for (const char* name : {"invalid", "sheetGrid", "sheetBorder", "thermalBorder"}) {
        EXPECT_EQ(Colour(diagram, name), Tamsel::UiDefaults::Brush(dark.at(name)).color()) << name;
    }
    EXPECT_EQ(Colour(diagram, "anything"), Colour(diagram, "sheetBorder"));
    // Without this difference the line above could not tell which of the two borders an unknown
    // name falls back to.
    EXPECT_NE(Colour(diagram, "sheetBorder"), Colour(diagram, "thermalBorder"));
}

TEST(TemplateDiagramTest, ShadowsOfTheThemes)
{
    TemplateDiagram diagram;
    struct Row {
        std::string theme;
        bool forSheet;
        double blur;
        QColor colour;
    };
    // The blur depends on the kind of source alone, 7 for a sheet and 8 for a label. The colour
    // depends on the theme, and in "Dark" on the kind as well, with alpha 36 against 38.
    for (const Row& row : std::vector<Row>{
             {"Dark", true, 7, QColor(0, 0, 0, 36)},
             {"Dark", false, 8, QColor(0, 0, 0, 38)},
             {"Gray", true, 7, QColor(0, 0, 0, 31)},
             {"Gray", false, 8, QColor(0, 0, 0, 31)},
             {"Light", true, 7, QColor(31, 79, 114, 26)},
             {"Light", false, 8, QColor(31, 79, 114, 26)},
         }) {
        SCOPED_TRACE(row.theme + (row.forSheet ? " sheet" : " label"));
        diagram.SetTheme(row.theme);
        const Tamsel::DropShadow shadow = diagram.Shadow(row.forSheet);
        EXPECT_EQ(shadow.Offset, QPointF(0, 2));
        EXPECT_EQ(shadow.Blur, row.blur);
        EXPECT_EQ(shadow.Color, row.colour);
    }
}

TEST(TemplateDiagramTest, SizeCaptionsInUnitsAndTheCurrentCulture)
{
    TemplateDiagram diagram;
    // Size takes millimetres, divides by UnitMillimetres, keeps at most two decimals and drops
    // trailing zeros, so 0.004 becomes "0". The comma in the next caption holds only under a
    // culture that writes decimals that way.
    EXPECT_EQ(diagram.Size(210), "210 мм");
    EXPECT_EQ(diagram.Size(12.5), "12,5 мм");
    EXPECT_EQ(diagram.Size(0.004), "0 мм");
    diagram.SetUnitMillimetres(10);
    diagram.SetUnitCaption("см");
    // 123.456 / 10 = 12.3456, which rounds to 12,35. The new caption alone would not convert
    // anything: the divisor and the caption are set separately and must be kept in step.
    EXPECT_EQ(diagram.Size(123.456), "12,35 см");
    EXPECT_EQ(diagram.Size(2970), "297 см");
}

TEST(TemplateDiagramTest, ColourFileNamesEveryColourAsFourNumbers)
{
    const auto delivered = TemplateSourceColors::Dark();
    for (const std::string_view name : TemplateSourceColors::Required) {
        EXPECT_TRUE(delivered.contains(name)) << name;
    }

    // Parses the text and returns the field the error names, after checking its code. Text that
    // parses gives "(parsed)", so a missing error shows up as a plain mismatch in the comparison.
    const auto fieldOfFailure = [](const std::string& text) {
        try {
            TemplateSourceColors::Parse(text);
        } catch (const Tamsel::TamselError& failure) {
            EXPECT_EQ(failure.Code(), "TEMPLATE_SOURCE_COLORS");
            return failure.Field();
        }
        return std::string("(parsed)");
    };
    // Three valid colours without the enclosing braces. Each case below closes the object itself,
    // with thermalBorder left out, malformed or correct, so that this one colour decides the
    // result.
    const std::string complete = R"("invalid": [1, 0, 0, 1], "sheetGrid": [0, 1, 0, 1], "sheetBorder": [0, 0, 1, 1])";
    // A missing "dark" and a "dark" that isn't an object are both reported under "dark"; faults
    // inside it are reported under the colour's own name.
    EXPECT_EQ(fieldOfFailure("{}"), "dark");
    EXPECT_EQ(fieldOfFailure(R"({"dark": [1, 2]})"), "dark");
    EXPECT_EQ(fieldOfFailure(R"({"dark": {)" + complete + "}}"), "thermalBorder");
    // Three numbers instead of four are refused, and so is a number written as text in the next
    // case; neither is padded or converted.
    EXPECT_EQ(fieldOfFailure(R"({"dark": {)" + complete + R"(, "thermalBorder": [0, 0, 1]}})"), "thermalBorder");
    EXPECT_EQ(fieldOfFailure(R"({"dark": {)" + complete + R"(, "thermalBorder": [0, 0, "1", 1]}})"), "thermalBorder");

    const auto table = TemplateSourceColors::Parse(R"({"dark": {)" + complete + R"(, "thermalBorder": [0.5, 0, 0, 1]}})");
    EXPECT_EQ(table.at("thermalBorder").Rgba(), (std::vector<double>{0.5, 0, 0, 1}));
}

TEST(TemplateDiagramTest, WithoutASourceOrRoomNothingIsDrawn)
{
    TemplateDiagram diagram;
    diagram.resize(300, 200);
    EXPECT_TRUE(Unchanged(Rendered(diagram)));

    // 34 + 34 of padding leave no width for a sheet in 68; 3 + 3 leave none for a compact label in 6.
    diagram.SetSource(Sheet(true));
    // The height of 200 leaves plenty of room, so the width alone stops the drawing here. The
    // compact label below turns this round, with a wide area and no height.
    diagram.resize(68, 200);
    EXPECT_TRUE(Unchanged(Rendered(diagram)));
    diagram.SetSource(Label(50, 30));
    diagram.SetCompact(true);
    diagram.resize(200, 6);
    EXPECT_TRUE(Unchanged(Rendered(diagram)));
}

TEST(TemplateDiagramTest, APortraitPageIsScaledToTheAreaAndCentred)
{
    // An A4 page in 200 × 200 after padding: s = 200 / 297, a paper of 141.41 × 200 from x 63.29.
    Json sheet = Sheet(true);
    // The copy of the sheet is altered in place. Setting rows to 0 leaves the paper without cells,
    // so the white probes inside it can't hit a cell border.
    sheet["sheet"]["pageWidthMM"] = 210;
    sheet["sheet"]["pageHeightMM"] = 297;
    sheet["sheet"]["rows"] = 0;
    TemplateDiagram diagram;
    diagram.SetTheme("Gray");
    diagram.SetSource(sheet);
    // 268 - 2 × 34 and 244 - 2 × 22 leave the 200 × 200 area. The height limits the scale, since
    // 200 / 297 is less than 200 / 210.
    diagram.resize(268, 244);
    const QImage image = Rendered(diagram);
    EXPECT_EQ(image.pixelColor(134, 22), QColor(200, 200, 200)) << "top edge";
    EXPECT_EQ(image.pixelColor(134, 222), QColor(200, 200, 200)) << "bottom edge";
    EXPECT_NE(image.pixelColor(134, 20), White) << "above the paper";
    // The paper runs from x 63.29 to 204.71. The probes at 66 and 202 lie just inside and those at
    // 61 and 207 just outside, clear of the edge pixels that are blended.
    for (const int x : {66, 134, 202}) {
        EXPECT_EQ(image.pixelColor(x, 120), White) << x;
    }
    for (const int x : {61, 207}) {
        EXPECT_NE(image.pixelColor(x, 120), White) << x;
    }
}

TEST(TemplateDiagramTest, SheetCellsLieWhereTheFormatPutsThem)
{
    // Detailed: padding 60, 36 so the 200 mm page fills 200 × 200 at one unit per millimetre; cell
    // (k, j) spans x 70 + 100 k to + 80 and y 56 + 60 j to + 50.
    for (const std::string& theme : Themes) {
        for (const bool invalid : {false, true}) {
            SCOPED_TRACE(theme + (invalid ? " invalid" : ""));
            TemplateDiagram diagram;
            diagram.SetTheme(theme);
            diagram.SetDetailed(true);
            diagram.SetInvalid(invalid);
            diagram.SetSource(Sheet(false));
            // 320 × 260 leaves 200 × 200 after 60 at the left and right, 36 above and 24 below. At
            // another size the scale would differ from 1 and the pixel positions below would no
            // longer hold.
            diagram.resize(320, 260);
            const QImage image = Rendered(diagram);
            const QColor border = Colour(diagram, "sheetBorder");
            // Invalid recolours the cells and not the paper, so the expected colours of the two
            // are kept apart.
            const QColor cell = Colour(diagram, invalid ? "invalid" : "sheetBorder");
            EXPECT_EQ(image.pixelColor(60, 136), border) << "the paper's outline never turns red";
            EXPECT_EQ(image.pixelColor(160, 36), border);
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 2; ++k) {
                    // Cell (1, 2), for example, starts at x 170 and y 176. The probes take the
                    // middle of each side, which avoids rounded corners.
                    const int left = 70 + 100 * k;
                    const int top = 56 + 60 * j;
                    SCOPED_TRACE(testing::Message() << "cell " << k << ", " << j);
                    EXPECT_EQ(image.pixelColor(left, top + 25), cell);
                    EXPECT_EQ(image.pixelColor(left + 80, top + 25), cell);
                    EXPECT_EQ(image.pixelColor(left + 40, top), cell);
                    EXPECT_EQ(image.pixelColor(left + 40, top + 50), cell);
                    // White in the middle shows that a cell is outlined and not filled. The next
                    // two probes fall in the margin or gap beside and below it; for the last row,
                    // 176 + 55 = 231 is still on the paper, which ends at 236.
                    EXPECT_EQ(image.pixelColor(left + 40, top + 25), White);
                    EXPECT_EQ(image.pixelColor(left - 5, top + 25), White);
                    EXPECT_EQ(image.pixelColor(left + 40, top + 55), White);
                }
            }
        }
    }
}

// The pixels along the top edge of the first cell, without its rounded corners, that are plain white.
int WhiteAlongFirstCell(const QImage& image)
{
    // The 75 pixels from x 47 to 121 stay 3 clear of both ends of the edge. A partly covered pixel
    // is not pure white and isn't counted, so a solid line gives 0 even when it is blended.
    int white = 0;
    for (int x = 47; x <= 121; ++x) {
        white += image.pixelColor(x, 42) == White;
    }
    return white;
}

TEST(TemplateDiagramTest, UserMadeFormatsShowDashedCellsInTheListAndSolidOnesInThePreview)
{
    // Not detailed: padding 34, 22; the first cell's top edge runs at y 42 from x 44 to 124.
    for (const std::string& theme : Themes) {
        SCOPED_TRACE(theme);
        TemplateDiagram diagram;
        diagram.SetTheme(theme);
        diagram.resize(268, 244);
        diagram.SetSource(Sheet(false));
        const QImage dashed = Rendered(diagram);
        // Dashes of 5 and gaps of 3 pixels at a line width of 0.8.
        EXPECT_GT(WhiteAlongFirstCell(dashed), 12);
        // Gaps of 3 in every 8 pixels would leave about 28 of the 75 white. The bounds of 12 and
        // 40 allow for dash ends that cover a pixel partly, yet exclude a solid line and a missing
        // one.
        EXPECT_LT(WhiteAlongFirstCell(dashed), 40);
        const QColor grid = Colour(diagram, "sheetGrid");
        // A line of 0.8 over white: four fifths of the grid colour.
        const QColor blended(std::lround(0.8 * grid.red() + 51), std::lround(0.8 * grid.green() + 51),
                             std::lround(0.8 * grid.blue() + 51));
        // Starts above 765, the largest Distance. The closest pixel along the edge is searched
        // because the test doesn't fix where a dash begins; the 51 added above is the remaining
        // fifth of white, 0.2 × 255.
        int nearest = 1000;
        for (int x = 47; x <= 121; ++x) {
            nearest = std::min(nearest, Distance(dashed.pixelColor(x, 42), blended));
        }
        EXPECT_LE(nearest, 6);

        diagram.SetSource(Sheet(true));
        // The same cells at the same size, differing only in isBuiltIn, so it is this flag that
        // turns the dashes into a solid line.
        EXPECT_EQ(WhiteAlongFirstCell(Rendered(diagram)), 0) << "built in";

        diagram.SetSource(Sheet(false));
        diagram.SetDetailed(true);
        diagram.resize(320, 260);
        int white = 0;
        const QImage solid = Rendered(diagram);
        // In the detailed layout the first cell's top edge runs from x 70 to 150 at y 56. The
        // range again leaves out 3 pixels at each end.
        for (int x = 73; x <= 147; ++x) {
            white += solid.pixelColor(x, 56) == White;
        }
        EXPECT_EQ(white, 0) << "detailed";
    }
}

// Pixels near the caption colour inside the box.
std::vector<QPoint> CaptionInk(const QImage& image, const QColor& colour, const QRect& box)
{
    // The tolerance of 40 over three channels takes in smoothed glyph pixels close to the full
    // colour and drops the fainter ones. QRect's right and bottom are the last pixels inside,
    // hence the inclusive loops.
    std::vector<QPoint> ink;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (Distance(image.pixelColor(x, y), colour) < 40) {
                ink.emplace_back(x, y);
            }
        }
    }
    return ink;
}

TEST(TemplateDiagramTest, DetailedSheetsWriteTheirPageSizesBesideThePaper)
{
    for (const std::string& theme : Themes) {
        SCOPED_TRACE(theme);
        TemplateDiagram diagram;
        diagram.SetTheme(theme);
        diagram.SetDetailed(true);
        Json sheet = Sheet(true);
        sheet["sheet"]["pageHeightMM"] = 100;
        diagram.SetSource(sheet);
        // The paper is 200 × 100 from (60, 86): centred on x 160 and y 136.
        diagram.resize(320, 260);
        // The captions have a colour of their own, given here as literals: one for "Dark" and one
        // shared by the other themes.
        const QColor colour = theme == "Dark" ? QColor(154, 168, 186) : QColor(93, 107, 126);
        const QImage image = Rendered(diagram);

        const auto above = CaptionInk(image, colour, QRect(0, 0, 320, 86));
        // Stops the test when there is too little ink. With an empty list the extremes below would
        // keep their starting values and the position checks would say nothing about the caption.
        ASSERT_GT(above.size(), 20U);
        int minX = 320, maxX = 0, maxY = 0;
        for (const QPoint& point : above) {
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            maxY = std::max(maxY, point.y());
        }
        EXPECT_NEAR((minX + maxX) / 2.0, 160, 3);
        // Together with the next line this puts the lowest ink at y 71 to 79, so the caption
        // stands clear of the paper's top at 86 without drifting away.
        EXPECT_LT(maxY, 86 - 6);
        EXPECT_GT(maxY, 86 - 16);

        // The box covers x 0 to 59 and y 86 to 185, beside the paper. The caption's rightmost ink
        // must then lie at x 47 to 49, and its middle near y 136.
        const auto left = CaptionInk(image, colour, QRect(0, 86, 60, 100));
        ASSERT_GT(left.size(), 20U);
        int minY = 260, maxYLeft = 0, maxXLeft = 0;
        for (const QPoint& point : left) {
            minY = std::min(minY, point.y());
            maxYLeft = std::max(maxYLeft, point.y());
            maxXLeft = std::max(maxXLeft, point.x());
        }
        EXPECT_NEAR((minY + maxYLeft) / 2.0, 136, 4);
        EXPECT_LT(maxXLeft, 60 - 10);
        EXPECT_GT(maxXLeft, 60 - 14);

        diagram.SetDetailed(false);
        diagram.resize(268, 244);
        // Without detail the paper starts at 22 + (200 - 100) / 2 = 72, so the box, which ends at
        // y 69, holds only the space above it where a caption would stand.
        EXPECT_TRUE(CaptionInk(Rendered(diagram), colour, QRect(0, 0, 268, 70)).empty()) << "not detailed";
    }
}

TEST(TemplateDiagramTest, LabelsAreDrawnInTheirShape)
{
    // Compact: a label of 100 × 50 mm in 206 × 106 is 200 × 100 from (3, 3) at s = 2.
    struct Row {
        const char* name;
        Json shape;
        Json radius;
        // The top edge runs straight from the corner on.
        bool squareCorner;
        bool whiteNearCorner;
    };
    // A null shape means the key is left out, while a null radius is written as JSON null. The
    // first row shows that such a label still gets slightly rounded corners, and a radius of 0
    // gives a square one.
    const std::vector<Row> rows = {
        {"default", nullptr, nullptr, false, true},
        {"rounded by 10 mm", "roundedRectangle", 10, false, false},
        {"square", "rectangle", 0, true, true},
        {"circle", "circle", nullptr, false, false},
        {"ellipse", "ellipse", 0, false, false},
    };
    for (const std::string& theme : Themes) {
        for (const Row& row : rows) {
            SCOPED_TRACE(theme + " " + row.name);
            Json label = Label(100, 50);
            auto& ziver = label["document"]["ziver"];
            if (!row.shape.is_null()) {
                ziver["shape"] = row.shape;
            }
            ziver["cornerRadiusMM"] = row.radius;
            TemplateDiagram diagram;
            diagram.SetTheme(theme);
            diagram.SetCompact(true);
            diagram.SetSource(label);
            diagram.resize(206, 106);
            const QColor border = Colour(diagram, "thermalBorder");
            QImage image = Rendered(diagram);
            // Every shape touches the middle of each side; an oval's curve there is blended a little.
            const int tolerance = row.shape == "circle" || row.shape == "ellipse" ? 60 : 0;
            for (const QPoint point : {QPoint(3, 53), QPoint(203, 53), QPoint(103, 3), QPoint(103, 103)}) {
                EXPECT_LE(Distance(image.pixelColor(point), border), tolerance) << point.x() << ", " << point.y();
            }
            EXPECT_EQ(image.pixelColor(103, 53), White);
            // (4, 3) is on the top edge one pixel from the corner, so it has the border colour
            // only if the corner is square.
            EXPECT_EQ(image.pixelColor(4, 3) == border, row.squareCorner);
            // A radius of 10 mm is 20 pixels, with its centre at (23, 23). (7, 7) lies 22.6 from
            // there, outside the curve, so it is not white; the default corner is small enough to
            // leave it inside.
            EXPECT_EQ(image.pixelColor(7, 7) == White, row.whiteNearCorner);

            // Marks the same diagram invalid without setting the source again, so the change must
            // show in the very next drawing.
            diagram.SetInvalid(true);
            image = Rendered(diagram);
            EXPECT_LE(Distance(image.pixelColor(3, 53), Colour(diagram, "invalid")), tolerance);
        }
    }
}

TEST(TemplateDiagramTest, AnOvalTouchesThePaperOnlyAtTheMiddleOfItsSides)
{
    Json label = Label(100, 50);
    label["document"]["ziver"]["shape"] = "circle";
    TemplateDiagram diagram;
    diagram.SetTheme("Light");
    diagram.SetCompact(true);
    diagram.SetSource(label);
    diagram.resize(206, 106);
    const QImage image = Rendered(diagram);
    // On the ellipse with half-axes 100 and 50 about (103, 53): at x 53 (half way out) its top lies
    // at 53 - 50 × √(1 - 0.25) = 9.7.
    EXPECT_NE(image.pixelColor(53, 7), White);
    // Five pixels lower the point is inside the curve. The pair brackets 9.7; on a rectangular
    // label the upper point would be white too.
    EXPECT_EQ(image.pixelColor(53, 12), White);
}

TEST(TemplateDiagramTest, LabelsCarryABarcodeSketchUnlessCompact)
{
    // Padding 42, 34: the label of 100 × 50 mm is 200 × 100 from (42, 34). Bars 18 high from y 94,
    // 72 long from x 106; the wide bars start at 108.6 + 6.3 m while before 178.
    TemplateDiagram diagram;
    diagram.SetTheme("Light");
    diagram.SetSource(Label(100, 50));
    diagram.resize(284, 168);
    const QImage image = Rendered(diagram);
    const QColor black(Qt::black);
    // Twelve bars fit: the one for m = 11 starts at 108.6 + 69.3 = 177.9, just before 178, and the
    // next would start at 184.2. The added 1.6 moves the probe from the bar's left edge into its
    // black.
    for (int m = 0; m < 12; ++m) {
        const int x = static_cast<int>(std::floor(108.6 + 6.3 * m + 1.6));
        SCOPED_TRACE(m);
        EXPECT_EQ(image.pixelColor(x, 95), black);
        EXPECT_EQ(image.pixelColor(x, 111), black);
        EXPECT_EQ(image.pixelColor(x, 93), White);
        EXPECT_EQ(image.pixelColor(x, 113), White);
    }
    // One point left of the sketch, which begins at 106, and one right of the last bar, so the
    // bars don't run on across the label.
    for (const int x : {104, 182}) {
        EXPECT_EQ(image.pixelColor(x, 103), White) << x;
    }

    diagram.SetCompact(true);
    const QImage compact = Rendered(diagram);
    for (int y = 10; y < 158; ++y) {
        for (int x = 10; x < 274; ++x) {
            // ASSERT ends the test at the first black pixel; an EXPECT could report up to 148 ×
            // 264 failures.
            ASSERT_NE(compact.pixelColor(x, y), black) << x << ", " << y;
        }
    }
}

TEST(TemplateDiagramTest, SourcesWithoutTheirNumbersDrawNothing)
{
    struct Row {
        const char* name;
        Json source;
    };
    // Two ways for a number to be unusable are covered: a key that is absent and a value that is
    // text. Text such as "10" is refused although it reads as a number.
    Json noRows = Sheet(true);
    noRows["sheet"].erase("rows");
    Json textGap = Sheet(true);
    textGap["sheet"]["verticalGapMM"] = "10";
    Json noHeight = Label(100, 50);
    noHeight["document"]["ziver"].erase("heightMM");
    Json textRadius = Label(100, 50);
    textRadius["document"]["ziver"]["cornerRadiusMM"] = "2";
    for (const Row& row : std::vector<Row>{{"rows", noRows}, {"verticalGapMM", textGap}, {"heightMM", noHeight},
                                           {"cornerRadiusMM", textRadius}}) {
        SCOPED_TRACE(row.name);
        TemplateDiagram diagram;
        diagram.SetSource(row.source);
        diagram.resize(284, 244);
        // Painted by hand rather than through Rendered, because Render is expected to throw and
        // the image must outlive that to be examined afterwards.
        QImage image(diagram.size(), QImage::Format_RGB32);
        image.fill(Backdrop);
        QPainter painter(&image);
        try {
            diagram.Render(painter);
            ADD_FAILURE() << "drawn";
        } catch (const Tamsel::TamselError& failure) {
            EXPECT_EQ(failure.Code(), "INVALID_NUMBER");
            EXPECT_EQ(failure.Field(), row.name);
        }
        painter.end();
        // The untouched backdrop shows that the numbers are checked before the first stroke, so a
        // bad source can't leave a half-drawn diagram.
        EXPECT_TRUE(Unchanged(image));
        // The paint entry records the fault and lets nothing reach the framework.
        EXPECT_NO_THROW(diagram.grab());
    }
}

TEST(TemplateDiagramTest, ZeroSizesAndHugeGridsDrawWithoutFailing)
{
    TemplateDiagram diagram;
    diagram.resize(268, 244);
    Json zero = Sheet(false);
    // A page without width, then a label without either side, would put a zero under the division
    // that gives the scale. Drawing must cope with both without throwing.
    zero["sheet"]["pageWidthMM"] = 0;
    zero["sheet"]["pageHeightMM"] = 0.5;
    diagram.SetSource(zero);
    EXPECT_NO_THROW(Rendered(diagram));
    diagram.SetSource(Label(0, 0));
    EXPECT_NO_THROW(Rendered(diagram));

    // Typed into the editor: 2^31 and more rows and columns, of zero size or a hair apart.
    for (const double step : {0.0, 1e-9, 1.0}) {
        SCOPED_TRACE(step);
        Json huge = Sheet(true);
        // Both counts exceed 2^31 - 1 = 2147483647, so they don't fit a 32-bit int, and their
        // product of 3e21 cells could never be walked one by one.
        huge["sheet"]["rows"] = 1e12;
        huge["sheet"]["columns"] = 3e9;
        huge["sheet"]["cellWidthMM"] = step;
        huge["sheet"]["cellHeightMM"] = step;
        huge["sheet"]["horizontalGapMM"] = 0;
        huge["sheet"]["verticalGapMM"] = 0;
        diagram.SetSource(huge);
        const auto started = std::chrono::steady_clock::now();
        const QImage image = Rendered(diagram);
        // The limit is generous for slow machines, yet a loop over all the cells would run far
        // past it or not end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        if (step == 1.0) {
            // Cells of one millimetre fill the page from (44, 42) onward, up to the 10 000 drawn.
            EXPECT_NE(image.pixelColor(100, 50), White);
        }
    }
}

TEST(TemplateDiagramTest, InvalidRepaintsOnlyWhenItChanges)
{
    TemplateDiagram diagram;
    diagram.SetSource(Label(50, 30));
    diagram.resize(200, 150);
    diagram.show();
    // Only an exposed window receives paint events, so without this wait the counts below could
    // stay at 0 for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&diagram));
    PaintCounter counter;
    diagram.installEventFilter(&counter);
    // A repaint is queued and not done at once. A few rounds of the event loop let it arrive,
    // including events posted while others are handled.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    };
    settle();
    // Drops the paints caused by opening the window, so the counts start from a quiet state.
    counter.paints = 0;
    // The diagram is already valid, so this sets the value it has and must not cause a repaint.
    // The counts that follow are running totals: one for the flag, then one more for the theme.
    diagram.SetInvalid(false);
    settle();
    EXPECT_EQ(counter.paints, 0);
    diagram.SetInvalid(true);
    settle();
    EXPECT_EQ(counter.paints, 1);
    diagram.SetTheme("Gray");
    settle();
    EXPECT_EQ(counter.paints, 2);
}

}
