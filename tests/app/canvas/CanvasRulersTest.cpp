// The rulers' intervals and labels, their look read from the style engine, and their drawing read
// back from the pixels: where ticks, labels and markers fall, what each style part paints, and the
// bound on ticks however far a strip reaches.
#include "../ProgramLookFixture.h"

#include "appearance/styles/InterfaceStyles.h"
#include "canvas/CanvasRulers.h"
#include "canvas/PaperCanvas.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tamsel::CanvasRulers;
using Tamsel::PaintValue;

constexpr double Ppm = Tamsel::PaperCanvas::PixelsPerMM;

// The element whose style the canvas draws its rulers in.
Tamsel::UiDescriptor CanvasElement()
{
    return Tamsel::UiContext::Describe(
        "editor.canvas.selection", "Выделение и маркеры · холст", "service", "", std::nullopt);
}

TEST(CanvasRulersInterval, FirstCandidateOfFiftyFivePixelsOrTheLast)
{
    struct Row {
        double unitScale;
        double zoom;
        double expected;
    };
    const Row rows[] = {
        {1, 1, 20}, // 10 mm are 37.8 pixels
        {1, 2, 10}, // 75.6 pixels
        {10, 1, 20}, // centimetres graduate as millimetres do
        {1, 0.3, 50},
        {25.4, 1, 25.4}, // 96 pixels
        {25.4, 0.5, 50.8}, // an inch is 48 pixels
        {25.400001, 1, 20}, // only exactly 25.4 is the inch
        {1, 0.01, 1000}, // even 1000 mm are 37.8 pixels
        {25.4, 0.01, 1016},
        {1, 16, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "unit " << row.unitScale << ", zoom " << row.zoom);
        EXPECT_EQ(CanvasRulers::MajorIntervalMM(row.unitScale, row.zoom), row.expected);
    }
}

TEST(CanvasRulersLabel, UnitNumbersWithADecimalComma)
{
    struct Row {
        double mm;
        double unitScale;
        const char* expected;
    };
    const Row rows[] = {
        {0, 10, "0"},
        {20, 10, "2"},
        {40, 10, "4"},
        {50, 10, "5"},
        {25, 10, "2,5"},
        {-20, 10, "-2"}, // left of and above the label
        {40, 1, "40"},
        {1000, 1, "1000"}, // no grouping
        {1.23456, 1, "1,235"},
        {0.0625, 1, "0,063"}, // a half goes away from zero
        {-1e-9, 1, "0"}, // not "-0"
        {0, 25.4, "0,0"},
        {25.4, 25.4, "1,0"},
        {20 * (25.4 / 10), 25.4, "2,0"}, // the twentieth tick of 0.1 in, as the ruler multiplies
        {-25.4, 25.4, "-1,0"},
        {12.7, 25.4, "0,5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mm << " mm in units of " << row.unitScale);
        EXPECT_EQ(CanvasRulers::Label(row.mm, row.unitScale).toStdString(), row.expected);
    }
}

class CanvasRulersStyle : public ProgramLookFixture::ProgramLookFixture {
protected:
    void SetUp() override
    {
        ProgramLookFixture::SetUp();
        styles.SetPreviewDraft(true);
    }

    void Set(const std::string& part, const std::string& state, const std::string& property, PaintValue value)
    {
        styles.EditDraft().Values[Tamsel::InterfaceStyles::Key(styles.Theme(), canvas.Id, part, state, property)]
            = std::move(value);
    }

    const Tamsel::UiDescriptor canvas = CanvasElement();
};

TEST_F(CanvasRulersStyle, PartsFollowTheStateAndTheFontStaysNormal)
{
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        for (const char* state : {"normal", "inactive"}) {
            const CanvasRulers::Style look = CanvasRulers::StyleOf(styles, canvas, state);
            EXPECT_TRUE(look.Backing && look.Ticks && look.Text && look.Markers && look.Edge) << state;
        }
    }

    Set("ruler.ticks", "inactive", "visible", PaintValue::Bool(false));
    Set("ruler.markers", "normal", "color", PaintValue::Color({1, 0, 0, 1}));
    Set("font", "normal", "size", PaintValue::Num(17));
    Set("font", "normal", "weight", PaintValue::Num(700));
    Set("font", "normal", "italic", PaintValue::Bool(true));
    Set("font", "normal", "family", PaintValue::Str("DejaVu Sans"));
    const CanvasRulers::Style active = CanvasRulers::StyleOf(styles, canvas, "normal");
    const CanvasRulers::Style inactive = CanvasRulers::StyleOf(styles, canvas, "inactive");
    EXPECT_TRUE(active.Ticks);
    EXPECT_FALSE(inactive.Ticks);
    ASSERT_TRUE(active.Markers && inactive.Markers);
    EXPECT_EQ(active.Markers->color(), QColor(255, 0, 0));
    EXPECT_NE(inactive.Markers->color(), QColor(255, 0, 0));
    for (const QFont& font : {active.Font, inactive.Font}) {
        EXPECT_EQ(font.pixelSize(), 17);
        EXPECT_EQ(font.weight(), QFont::Bold);
        EXPECT_TRUE(font.italic());
        EXPECT_EQ(font.family(), "DejaVu Sans");
        EXPECT_EQ(font.stretch(), QFont::Unstretched);
    }
}

// Pure colours, one per part, so that a part's coverage of a pixel is its channel.
const QColor TickColour(255, 0, 0);
const QColor TextColour(0, 255, 0);
const QColor MarkerColour(0, 0, 255);

// Where the drawing's runs of one colour channel lie along a line of pixels, weighted by coverage.
struct InkRun {
    double Centre;
    double Coverage;
};

class CanvasRulersDrawing : public ProgramLookFixture::ProgramLookFixture {
protected:
    CanvasRulersDrawing()
    {
        frame.ViewportOrigin = {40, 20};
        frame.ViewportSize = {500, 300};
        frame.PaperOffset = {250.3, 180.6};
        frame.Zoom = 1;
        frame.UnitScale = 1;
        frame.Document = true;
        look.Font = CanvasRulers::StyleOf(styles, CanvasElement(), "normal").Font;
    }

    QImage Rendered(QPoint shift = {}) const
    {
        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(-shift);
        CanvasRulers::Render(painter, frame, look);
        return image;
    }

    // Along row y (or column x when `vertical`), the runs of non-zero channel values.
    static std::vector<InkRun> Runs(const QImage& image, int line, bool vertical, int (*channel)(QRgb))
    {
        std::vector<InkRun> runs;
        double weight = 0;
        double moment = 0;
        const int length = vertical ? image.height() : image.width();
        for (int i = 0; i <= length; ++i) {
            const int value = i < length ? channel(vertical ? image.pixel(line, i) : image.pixel(i, line)) : 0;
            if (value > 0) {
                weight += value / 255.0;
                moment += value / 255.0 * (i + 0.5);
            } else if (weight > 0) {
                runs.push_back({moment / weight, weight});
                weight = moment = 0;
            }
        }
        return runs;
    }

    // The tick positions of the 2 mm step at zoom 1 from the band's start to the viewport's end.
    std::vector<double> TickPositions(bool vertical, bool majorOnly) const
    {
        const double origin = vertical ? frame.PaperOffset.y() : frame.PaperOffset.x();
        const double start = (vertical ? frame.ViewportOrigin.y() : frame.ViewportOrigin.x()) + 30;
        const double end = start - 30 + (vertical ? frame.ViewportSize.height() : frame.ViewportSize.width());
        std::vector<double> positions;
        for (int k = -1000; k < 1000; ++k) {
            const double p = origin + k * 2 * Ppm;
            if (p >= start && p <= end && (!majorOnly || k % 10 == 0)) {
                positions.push_back(p);
            }
        }
        return positions;
    }

    static void ExpectAt(const std::vector<InkRun>& runs, const std::vector<double>& expected)
    {
        ASSERT_EQ(runs.size(), expected.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].Centre, expected[i], 0.05) << "tick " << i;
            EXPECT_NEAR(runs[i].Coverage, 1, 0.05) << "tick " << i;
        }
    }

    CanvasRulers::Frame frame;
    CanvasRulers::Style look;
};

TEST_F(CanvasRulersDrawing, TicksFallOnTheLabelsMillimetres)
{
    look.Ticks = QBrush(TickColour);
    const QImage image = Rendered();
    const int vx = 40;
    const int vy = 20;
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "left ruler" : "top ruler");
        // Minor ticks are 4 pixels long, major ones 10, both ending at the band's inner edge.
        const int inner = vertical ? vx + 30 : vy + 30;
        ExpectAt(Runs(image, inner - 1, vertical, qRed), TickPositions(vertical, false));
        ExpectAt(Runs(image, inner - 4, vertical, qRed), TickPositions(vertical, false));
        ExpectAt(Runs(image, inner - 5, vertical, qRed), TickPositions(vertical, true));
        ExpectAt(Runs(image, inner - 10, vertical, qRed), TickPositions(vertical, true));
        EXPECT_TRUE(Runs(image, inner - 11, vertical, qRed).empty());
        EXPECT_TRUE(Runs(image, inner, vertical, qRed).empty());
    }
    // Majors at -40 to 60 mm along the top, -20, 0 and 20 mm down the left.
    EXPECT_EQ(TickPositions(false, true).size(), 6U);
    EXPECT_EQ(TickPositions(true, true).size(), 3U);
}

TEST_F(CanvasRulersDrawing, LabelsBesideTheTopTicksAndTurnedOnTheLeftOnes)
{
    look.Text = QBrush(TextColour);
    const QImage image = Rendered();
    // The text's pixels within the area: their bounds and where along y their weight lies.
    struct Ink {
        QRect Bounds;
        double MiddleY = 0;
    };
    const auto inkIn = [&](QRect area) {
        Ink ink;
        double weight = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (const int value = qGreen(image.pixel(x, y)); value > 0) {
                    ink.Bounds |= QRect(x, y, 1, 1);
                    weight += value;
                    ink.MiddleY += value * (y + 0.5);
                }
            }
        }
        ink.MiddleY /= weight;
        return ink;
    };
    for (const double p : TickPositions(false, true)) {
        SCOPED_TRACE(p);
        // The text's top-left corner at (p + 4, vy): digits start within their side bearing.
        const QRect ink = inkIn(QRect(static_cast<int>(p) - 30, 20, 60, 30)).Bounds;
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), p + 4 - 1);
        EXPECT_LE(ink.left(), p + 4 + 3);
        EXPECT_GE(ink.top(), 20);
        EXPECT_LE(ink.bottom(), 20 + 20);
    }
    for (const double p : TickPositions(true, true)) {
        SCOPED_TRACE(p);
        // Centred on (vx + 12, p).
        const Ink ink = inkIn(QRect(40, static_cast<int>(p) - 30, 30, 60));
        ASSERT_FALSE(ink.Bounds.isEmpty());
        const double middle = (ink.Bounds.top() + ink.Bounds.bottom() + 1) / 2.0;
        EXPECT_NEAR(middle, p, 1.5);
        EXPECT_NEAR((ink.Bounds.left() + ink.Bounds.right() + 1) / 2.0, 40 + 12, 3);
        if (p < frame.PaperOffset.y()) {
            // "-20" stands on end reading upwards: its light minus at the bottom.
            EXPECT_GT(ink.Bounds.height(), ink.Bounds.width());
            EXPECT_LT(ink.MiddleY, middle - 0.5);
        }
    }
}

// A label the band's end would cut ("6" and half a "0") is left out; its tick stays, and the labels
// that fit are drawn whole.
TEST_F(CanvasRulersDrawing, ALabelThatWouldRunPastItsBandIsLeftOut)
{
    look.Text = QBrush(TextColour);
    look.Ticks = QBrush(TickColour);
    const struct {
        const char* name;
        bool vertical;
        // A major tick near one end of the band, in pixels, and its millimetres.
        int tick;
        double mm;
        // The band's pixel lines at that end, and one well inside it that still shows a label.
        std::vector<int> ends;
        int inside;
    } rows[] = {
        // Six pixels before the top band's end at 540.
        {"top ruler, 60 mm at its end", false, 534, 60, {538, 539}, 300},
        // Four pixels before the left band's end at 320, the label centred on its tick.
        {"left ruler, 20 mm at its end", true, 316, 20, {318, 319}, 180},
        // Three pixels below the left band's start at 50, behind the corner.
        {"left ruler, 0 mm at its start", true, 53, 0, {50, 51}, 205},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double origin = row.tick - row.mm * Ppm;
        frame.PaperOffset = row.vertical ? QPointF(250.3, origin) : QPointF(origin, 180.6);
        const QImage image = Rendered();
        const auto textAt = [&](int line) {
            int ink = 0;
            for (int across = 0; across < 30; ++across) {
                const QRgb pixel = row.vertical ? image.pixel(40 + across, line) : image.pixel(line, 20 + across);
                ink += qGreen(pixel) > 0 ? 1 : 0;
            }
            return ink;
        };
        for (const int line : row.ends) {
            EXPECT_EQ(textAt(line), 0) << "a cut label at " << line;
        }
        EXPECT_GT(qRed(row.vertical ? image.pixel(40 + 25, row.tick) : image.pixel(row.tick, 20 + 25)), 0) << "its tick";
        int inside = 0;
        for (int line = row.inside - 40; line < row.inside + 40; ++line) {
            inside += textAt(line);
        }
        EXPECT_GT(inside, 0) << "a label that fits";
    }
}

TEST_F(CanvasRulersDrawing, MarkersPointAtThePaperFromTheSelectionsEdges)
{
    look.Markers = QBrush(MarkerColour);
    frame.Markers = QRectF(200.5, 150.25, 80, 60);
    const QImage image = Rendered();
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "left ruler" : "top ruler");
        const int inner = vertical ? 40 + 30 : 20 + 30;
        const std::vector<double> edges
            = vertical ? std::vector<double> {150.25, 210.25} : std::vector<double> {200.5, 280.5};
        // A triangle 10 wide at its base 8 pixels in from the inner edge, its point on that edge:
        // a pixel line at depth d (from the point) holds 10 × (d - 0.5) / 8 of it.
        for (const auto& [line, coverage] : {std::pair(inner - 8, 9.375), std::pair(inner - 4, 4.375),
                 std::pair(inner - 1, 0.625)}) {
            const std::vector<InkRun> runs = Runs(image, line, vertical, qBlue);
            ASSERT_EQ(runs.size(), 2U) << line;
            for (std::size_t i = 0; i < 2; ++i) {
                // The rasteriser's coverage near the point is coarse: a tenth of a pixel.
                EXPECT_NEAR(runs[i].Centre, edges[i], 0.1) << line;
                EXPECT_NEAR(runs[i].Coverage, coverage, 0.1) << line;
            }
        }
        EXPECT_TRUE(Runs(image, inner - 9, vertical, qBlue).empty());
        EXPECT_TRUE(Runs(image, inner, vertical, qBlue).empty());
    }
}

// Each part alone paints only in its stripe of the bands, in its own colour; without a document
// only the backings and edge lines remain.
TEST_F(CanvasRulersDrawing, EachPartPaintsOnlyItsStripe)
{
    frame.Markers = QRectF(200.5, 150.25, 80, 60);
    const QColor colour(10, 120, 200);
    struct Row {
        const char* name;
        std::optional<QBrush> CanvasRulers::Style::*part;
        // How deep into the band from the viewport's edge the part paints.
        int from;
        int to;
        bool withoutDocument;
    };
    const Row rows[] = {
        {"backing", &CanvasRulers::Style::Backing, 0, 30, true},
        {"ticks", &CanvasRulers::Style::Ticks, 20, 30, false},
        {"text", &CanvasRulers::Style::Text, 0, 30, false},
        {"markers", &CanvasRulers::Style::Markers, 22, 30, false},
        {"edge", &CanvasRulers::Style::Edge, 29, 30, true},
    };
    const QRect viewport(40, 20, 500, 300);
    for (const bool document : {true, false}) {
        frame.Document = document;
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.name << (document ? "" : " without a document"));
            look = CanvasRulers::Style {{}, {}, {}, {}, {}, look.Font};
            look.*row.part = QBrush(colour);
            const QImage image = Rendered();
            int painted = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (qAlpha(pixel) == 0) {
                        continue;
                    }
                    ++painted;
                    const int top = y - viewport.top();
                    const int left = x - viewport.left();
                    const bool inCorner = left < 30 && top < 30;
                    const bool inTop = top >= row.from && top < row.to && left >= 30;
                    const bool inLeft = left >= row.from && left < row.to && top >= 30;
                    const bool backing = row.part == &CanvasRulers::Style::Backing;
                    ASSERT_TRUE(viewport.contains(x, y) && (inTop || inLeft || (inCorner && backing)))
                        << "at " << x << ", " << y;
                    if (qAlpha(pixel) == 255) {
                        ASSERT_EQ(QColor::fromRgba(pixel).rgb(), colour.rgb()) << "at " << x << ", " << y;
                    }
                }
            }
            EXPECT_EQ(painted > 0, document || row.withoutDocument);
        }
    }
}

TEST_F(CanvasRulersDrawing, BackingsCornerAndEdgeLinesWithoutADocument)
{
    look.Backing = QBrush(QColor(200, 200, 200));
    look.Edge = QBrush(QColor(90, 90, 90));
    look.Ticks = QBrush(TickColour);
    look.Text = QBrush(TextColour);
    look.Markers = QBrush(MarkerColour);
    frame.Markers = QRectF(200.5, 150.25, 80, 60);
    frame.Document = false;
    const QImage image = Rendered();
    const QRgb backing = look.Backing->color().rgba();
    const QRgb edge = look.Edge->color().rgba();
    int backingPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            backingPixels += image.pixel(x, y) == backing;
        }
    }
    // Both bands and the corner, less the two edge lines of the bands' last pixels.
    EXPECT_EQ(backingPixels, 500 * 30 + 300 * 30 - 30 * 30 - (500 - 30) - (300 - 30));
    for (const int x : {40 + 30, 300, 539}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixel(x, 20 + 28), backing);
        EXPECT_EQ(image.pixel(x, 20 + 29), edge);
        EXPECT_EQ(image.pixel(x, 20 + 30), 0U);
    }
    for (const int y : {20 + 30, 200, 319}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(image.pixel(40 + 28, y), backing);
        EXPECT_EQ(image.pixel(40 + 29, y), edge);
        EXPECT_EQ(image.pixel(40 + 30, y), 0U);
    }
    EXPECT_EQ(image.pixel(40 + 29, 20 + 29), backing) << "the corner has no edge lines";
    EXPECT_EQ(image.pixel(540, 20 + 29), 0U) << "nothing past the viewport";
}

TEST_F(CanvasRulersDrawing, AFarReachingStripStopsAtTwentyThousandTicks)
{
    look.Ticks = QBrush(TickColour);
    look.Text = QBrush(TextColour);
    frame.ViewportOrigin = {0, 0};
    frame.ViewportSize = {100, 100};
    frame.Extension = {1e9, 0};
    // Tick K of the top ruler at 30 + K × 2 mm.
    frame.PaperOffset = {30, 30};
    const double step = 2 * Ppm;
    const int shift = static_cast<int>(30 + 19970.5 * step);
    const QImage image = Rendered({shift, 0});
    const std::vector<InkRun> runs = Runs(image, 28, false, qRed);
    ASSERT_FALSE(runs.empty());
    EXPECT_NEAR(runs.front().Centre + shift, 30 + 19971 * step, 0.05);
    EXPECT_NEAR(runs.back().Centre + shift, 30 + 19999 * step, 0.05) << "ticks 0 to 19999";
    EXPECT_EQ(runs.size(), 29U);
}

}
