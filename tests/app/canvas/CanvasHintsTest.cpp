// The data hints on the canvas: where badges and marks go and how they stack, the tag of the single
// selected bound element, the colours of each theme at a pixel, the copied figures against the same
// figures drawn in place, the tips and their reach, and the marks of texts that do not fit.
#include "canvas/BadgePlacement.h"
#include "canvas/CanvasHints.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace CanvasHintsTests {

using Tamsel::CanvasHints;
using Tamsel::DataBadge;

// The last value marks a warning: with true, as in MissingColumn, the badge, its tag and its tip
// take the red colours, and the tip's kind is bad.
const DataBadge FileBadge {"source-file", "Артикул", false};
const DataBadge MissingColumn {"source-file", "Цена", true};
const DataBadge HonestBadge {"source-honest", "Код Честного знака", false};
const DataBadge MarketBadge {"source-market", "Штрихкод", false};
// The variable icon makes a smaller mark, 15 pixels across instead of a badge's 17, and it has
// colours of its own.
const DataBadge VariableMark {"variable", "Дата · Счётчик", false};

// One element with its badge. Render splits it into the list of frames and the map of badges that
// CanvasHints takes separately.
struct Bound {
    std::string Id;
    QRectF Frame;
    DataBadge Badge;
};

// Left as it is, this means the light theme, nothing selected and no band at the top to keep a tag
// clear of.
struct Look {
    std::optional<std::string> Selected;
    bool Dark = false;
    double TagTopLimit = 0;
};

Look Themed(bool dark)
{
    Look look;
    look.Dark = dark;
    return look;
}

Look Selecting(const std::string& id, double tagTopLimit = 0)
{
    Look look;
    look.Selected = id;
    look.TagTopLimit = tagTopLimit;
    return look;
}

QImage Blank(double ratio = 1)
{
    // The image has ratio times as many pixels, but after the next line painters work in the same
    // 400 by 300 units, so the tests' coordinates hold at both ratios.
    QImage image(QSize(400, 300) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// Takes the same units as the drawing and truncates to a pixel: y 92.5 reads row 92 at ratio 1,
// and 100 reads pixel 200 at ratio 2. The name leaves out the alpha.
QString Colour(const QImage& image, double x, double y)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)).name();
}

// Brings a colour to the spelling that Colour returns: lower-case hex, with white as #ffffff.
QString Named(const char* spec) { return QColor(spec).name(); }

// The same hints object serves all frames of a test, so a tip chosen in one frame is still there
// in the next. Tests that loop over rows clear it by pointing at an empty spot.
class CanvasHintsTest : public ::testing::Test {
protected:
    // One frame's badge layer over the bound elements, given in document order.
    void Render(QPaintDevice& device, const std::vector<Bound>& bound, const Look& look = {},
        const std::vector<CanvasHints::OverflowMark>& marks = {})
    {
        // A test may render many times, and an element left from the row before would get its
        // badge again.
        candidates.clear();
        badges.clear();
        for (const Bound& b : bound) {
            candidates.push_back({b.Id, b.Frame});
            // The map is keyed by id, so ids within one call must differ or the later badge
            // replaces the earlier.
            badges[b.Id] = b.Badge;
        }
        CanvasHints::BadgeFrame frame;
        frame.Candidates = candidates;
        frame.Badges = &badges;
        frame.SingleSelected = look.Selected;
        frame.Dark = look.Dark;
        frame.TagTopLimit = look.TagTopLimit;
        QPainter painter(&device);
        // Starts the list of tip areas anew. It has to come before both drawing calls, because
        // badges and overflow marks add their areas to the same list.
        hints.BeginFrame();
        hints.RenderDataBadges(painter, frame);
        hints.DrawTextOverflow(painter, marks, look.Dark);
    }

    // The order is that of placing, from the top down and then from the left, not that of the
    // document.
    std::vector<QPointF> Centres() const
    {
        std::vector<QPointF> centres;
        for (const QRectF& r : hints.PlacedBadges()) {
            centres.push_back(r.center());
        }
        return centres;
    }

    CanvasHints hints;
    std::vector<CanvasHints::BadgeCandidate> candidates;
    std::map<std::string, DataBadge> badges;
};

TEST_F(CanvasHintsTest, BadgesHangLeftOfTheCornerAndStackDownwards)
{
    // A badge's centre is 11.5 left of the frame and 8.5 below its top, here (88.5, 58.5). A
    // variable mark is 10.5 to the left.
    const QRectF corner(100, 50, 40, 20);
    struct Row {
        const char* name;
        std::vector<Bound> bound;
        std::vector<QPointF> centres;
    };
    // After a mark, the next badge is at 58.5 + 7.5 + 2 + 8.5 = 76.5. At 1.7 pixels apart, b wants
    // 77.2; clearing a needs 77.5, but the step is at least half a pixel, so it lands on 77.7. In
    // the last row c wants 59, steps past a to 77.5, is then 1.7 from b's bottom at 67.3, and
    // takes another half pixel to 78.
    const std::vector<Row> rows = {
        {"one badge", {{"a", corner, FileBadge}}, {{88.5, 58.5}}},
        // 17 pixels of badge and 2 of gap.
        {"shared corner", {{"a", corner, FileBadge}, {"b", corner, MarketBadge}}, {{88.5, 58.5}, {88.5, 77.5}}},
        {"three on one corner", {{"a", corner, FileBadge}, {"b", corner, FileBadge}, {"c", corner, HonestBadge}},
            {{88.5, 58.5}, {88.5, 77.5}, {88.5, 96.5}}},
        {"mark then badge", {{"a", corner, VariableMark}, {"b", corner, FileBadge}}, {{89.5, 58.5}, {88.5, 76.5}}},
        {"the upper element first, whatever the document order",
            {{"low", {100, 52, 40, 20}, FileBadge}, {"high", corner, FileBadge}}, {{88.5, 58.5}, {88.5, 77.5}}},
        {"equal tops, the left one first", {{"right", {130, 50, 40, 20}, FileBadge}, {"left", corner, FileBadge}},
            {{88.5, 58.5}, {118.5, 58.5}}},
        {"2 pixels apart stays", {{"a", corner, FileBadge}, {"b", {100, 69, 40, 20}, FileBadge}}, {{88.5, 58.5}, {88.5, 77.5}}},
        // Just too close: half a pixel down goes further than the 2-pixel gap.
        {"1.7 pixels apart", {{"a", corner, FileBadge}, {"b", {100, 68.7, 40, 20}, FileBadge}},
            {{88.5, 58.5}, {88.5, 77.7}}},
        // c comes too close to a and b, whose bottoms differ by 0.3: stepping past a first leaves it
        // half a pixel short of b, where stepping past b at once would not.
        {"the first crowded badge decides",
            {{"a", corner, FileBadge}, {"b", {122, 50.3, 40, 20}, FileBadge}, {"c", {111, 50.5, 40, 20}, FileBadge}},
            {{88.5, 58.5}, {110.5, 58.8}, {99.5, 78}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image = Blank();
        Render(image, row.bound);
        // QPointF compares approximately, so sums such as 77.7 need not match to the last bit.
        EXPECT_EQ(Centres(), row.centres);
    }
}

// The grid finds what a scan of every placed square finds, across cell edges and in crowds.
TEST(BadgePlacementTest, MatchesAScanOfEveryPlacedSquare)
{
    // A fixed seed, so a failing layout comes up again on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> tenths(0, 1600);
    std::vector<QRectF> placed;
    Tamsel::BadgePlacement placement;
    for (int i = 0; i < 600; ++i) {
        // Crowded on purpose, with corners on the 32-pixel cell edges now and then.
        const double left = i % 5 == 0 ? 32.0 * (i % 7) + 11.5 : tenths(random) / 10.0;
        // With a radius of 8.5 the square's top equals the frame's top, so a multiple of 32 puts
        // it right on a line between cells.
        const double top = i % 5 == 0 ? 32.0 * (i % 3) : tenths(random) / 10.0;
        const QRectF frame(left, top, 30, 10);
        // Odd rounds place the size of a badge, even ones that of a variable mark, so both sizes
        // meet in the same crowd.
        const double radius = i % 2 ? 8.5 : 7.5;
        const double offset = i % 2 ? 11.5 : 10.5;
        const double cx = frame.left() - offset;
        double cy = frame.top() + 8.5;
        // The plain version of the rule: look for a placed square that is too near, step below it
        // and look again. Each step goes down by at least half a pixel, so the loop ends.
        for (;;) {
            const QRectF square(cx - radius, cy - radius, 2 * radius, 2 * radius);
            // Searches in the order of placing. With several squares too near, the first of them
            // sets the step, and another choice could end at a different height.
            const auto first = std::ranges::find_if(placed, [&](const QRectF& p) {
                // Slightly less than the gap of 2, so that a square set exactly 2 pixels away is
                // not found too near through rounding.
                const QRectF g = p.adjusted(-1.9, -1.9, 1.9, 1.9);
                return g.left() < square.right() && square.left() < g.right() && g.top() < square.bottom()
                       && square.top() < g.bottom();
            });
            if (first == placed.end()) {
                placed.push_back(square);
                break;
            }
            cy = std::max(cy + 0.5, first->bottom() + 2 + radius);
        }
        SCOPED_TRACE(i);
        // Stops at the first difference, since each later place depends on all the earlier ones.
        ASSERT_EQ(placement.Place(frame, radius, offset), QPointF(cx, cy));
    }
    EXPECT_EQ(placement.Placed(), placed);
}

TEST_F(CanvasHintsTest, TheSingleSelectedBoundElementGetsATagAboveOrBelow)
{
    // The tag is 17 pixels high at x 99: above, its top is at 81; below, at 122.
    const QRectF frame(100, 100, 60, 20);
    struct Row {
        const char* name;
        double limit;
        bool above;
    };
    // The limit itself still counts as room: at 81 the tag fits exactly, at 90 its top would be 9
    // pixels too high and it goes below.
    const Row rows[] = {
        {"room above", 0, true},
        {"the top exactly at the limit", 81, true},
        {"under the rulers' band", 90, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image = Blank();
        Render(image, {{"sel", frame, FileBadge}, {"other", {300, 200, 40, 20}, FileBadge}},
            Selecting("sel", row.limit));
        const double y = row.above ? 81 : 122;
        const double elsewhere = row.above ? 122 : 81;
        const QString fill = Named("#E6F0FB");
        // Eight pixels down is the middle of the tag's height, and x 101 lies left of its icon, so
        // the fill shows there.
        EXPECT_EQ(Colour(image, 101, y + 8), fill);
        EXPECT_EQ(Colour(image, 101, elsewhere + 8), Named("white"));
        // Square where it touches the element, rounded elsewhere.
        EXPECT_EQ(Colour(image, 99, row.above ? y + 16 : y), fill);
        EXPECT_NE(Colour(image, 99, row.above ? y : y + 16), fill);
        // No badge and no tip for the tagged element; the other keeps both.
        ASSERT_EQ(hints.TipAreas().size(), 1U);
        // The other badge's centre is (288.5, 208.5), and 8.5 each way gives a square of 17 from
        // (280, 200).
        EXPECT_EQ(hints.TipAreas()[0].Area, QRectF(280, 200, 17, 17));
        EXPECT_EQ(hints.PlacedBadges().size(), 1U);
    }
}

TEST_F(CanvasHintsTest, ATagCutsItsTextAt220Pixels)
{
    QImage image = Blank();
    // Twelve repeats make the name far wider than the 220 pixels allowed.
    std::string name;
    for (int i = 0; i < 12; ++i) {
        name += "Наименование товара ";
    }
    const QRectF frame(40, 100, 60, 20);
    Render(image, {{"sel", frame, {"source-market", name, true}}}, Selecting("sel"));
    // x 39, y 81; the text starts at 59 and ends by 279; the tag ends at 39 + 220 + 26.
    const QString fill = Named("#FDE3E3");
    EXPECT_EQ(Colour(image, 283, 89), fill);
    EXPECT_EQ(Colour(image, 286, 89), Named("white"));
    // The text must run almost up to its limit, so a cut that is much too early fails as well. The
    // warning fill has a green of 0xE3 and its ink 0x28, so 0x80 tells them apart.
    bool inkNearTheEnd = false;
    for (int x = 259; x < 279; ++x) {
        for (int y = 82; y < 97; ++y) {
            inkNearTheEnd = inkNearTheEnd || image.pixelColor(x, y).green() < 0x80;
        }
    }
    EXPECT_TRUE(inkNearTheEnd);
    // Past the limit there is bare fill: no letter may reach into the tag's right margin.
    for (int x = 280; x < 284; ++x) {
        for (int y = 85; y < 94; ++y) {
            EXPECT_EQ(image.pixelColor(x, y).name(), fill) << x << "," << y;
        }
    }
}

TEST_F(CanvasHintsTest, BadgeAndMarkColoursFollowTheTheme)
{
    // The badge's centre falls on (100, 100), the mark's on (101, 100).
    const QRectF frame(111.5, 91.5, 40, 20);
    struct Row {
        const char* name;
        DataBadge badge;
        bool dark;
        const char* fill;
        const char* ink;
    };
    const Row rows[] = {
        {"light", FileBadge, false, "#E6F0FB", "#0F5FB3"},
        {"dark", FileBadge, true, "#22374F", "#A8D4FF"},
        {"light warning", MissingColumn, false, "#FDE3E3", "#C62828"},
        {"dark warning", MissingColumn, true, "#4A2526", "#FF8A80"},
        {"light honest mark", HonestBadge, false, "#E6F0FB", nullptr},
        {"dark market", MarketBadge, true, "#22374F", nullptr},
        {"light variables", VariableMark, false, "#FFE7A3", nullptr},
        {"dark variables", VariableMark, true, "#4A3A1C", nullptr},
    };
    // At ratio 2 the same points are read from twice the pixels, so a figure drawn at the wrong
    // size or place shows up as a wrong colour.
    for (const double ratio : {1.0, 2.0}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " at pixel ratio " + std::to_string(ratio));
            QImage image = Blank(ratio);
            Render(image, {{"a", frame, row.badge}}, Themed(row.dark));
            // Inside the ring, below the glyph.
            const bool mark = row.badge.Icon == "variable";
            // 5 or 6 pixels below the centre, which is inside the radius of 7.5 for a mark and 8.5
            // for a badge.
            EXPECT_EQ(Colour(image, mark ? 101 : 100, mark ? 105 : 106), Named(row.fill));
            // Ink is checked only where the row names one; the point read below belongs to the
            // sheet icon of a file badge.
            if (row.ink) {
                // The sheet's right side, 1.2 pixels wide about x 103.5.
                EXPECT_EQ(Colour(image, 103, 100), Named(row.ink));
            }
        }
    }
}

// The copies differ from drawing in place by rounding only, where centres fall on thirds of a pixel.
TEST_F(CanvasHintsTest, CopiedFiguresMatchTheFiguresDrawnInPlace)
{
    constexpr double third = 1.0 / 3;
    // Badges and marks centre 11.5 or 10.5 left of the frame and 8.5 below its top; overflow marks 9
    // right of it and 1 below its top.
    const std::vector<Bound> bound = {
        {"a", {60.5 + third, 40.5, 50, 20}, FileBadge},
        {"b", {60.5 + third, 40.5, 50, 20}, MissingColumn},
        {"c", {160.5, 40.5 + 2 * third, 50, 20}, HonestBadge},
        {"d", {260.5 + 2 * third, 120.5 + third, 50, 20}, MarketBadge},
        {"e", {160.5 + third, 200.5, 50, 20}, VariableMark},
    };
    // The first mark centres at 60.33 + 80 + 9 = 149.33 across and 200.67 + 1 = 201.67 down.
    const std::vector<CanvasHints::OverflowMark> marks
        = {{{60 + third, 200 + 2 * third, 80, 20}, "cut"}, {{240, 230 + third, 80 + 2 * third, 20}, "cut"}};
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QImage copied = Blank();
        Render(copied, bound, Themed(dark), marks);
        // A QPicture keeps the painting commands and not pixels. Replaying them onto an image
        // therefore draws the figures where they stand, which gives the picture to compare with.
        QPicture recorded;
        Render(recorded, bound, Themed(dark), marks);
        QImage inPlace = Blank();
        {
            // The block ends the painter before the comparison reads the image.
            QPainter painter(&inPlace);
            painter.drawPicture(0, 0, recorded);
        }
        int worst = 0;
        for (int y = 0; y < copied.height(); ++y) {
            for (int x = 0; x < copied.width(); ++x) {
                const QColor a = copied.pixelColor(x, y);
                const QColor b = inPlace.pixelColor(x, y);
                // Keeps the largest difference of a single channel over the whole picture, so one
                // bad pixel cannot vanish in an average.
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                    std::abs(a.blue() - b.blue())});
            }
        }
        EXPECT_LE(worst, 2);
    }
}

TEST_F(CanvasHintsTest, NothingOfTheBadgeLayerWhileHiddenOrDragged)
{
    struct Row {
        const char* name;
        bool bound;
        bool shown;
        bool dragged;
    };
    const Row rows[] = {
        {"no element bound", false, true, false},
        {"hints off", true, false, false},
        {"elements dragged", true, true, true},
    };
    const std::map<std::string, DataBadge> bound = {{"a", FileBadge}};
    // The frame is given in all rows, so what keeps the badge away is the row's own condition.
    const std::vector<CanvasHints::BadgeCandidate> frames = {{"a", {100, 100, 40, 20}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image = Blank();
        CanvasHints::BadgeFrame frame;
        frame.Candidates = frames;
        // A null map stands for a document in which no element is bound.
        frame.Badges = row.bound ? &bound : nullptr;
        frame.HintsShown = row.shown;
        frame.ElementsDragged = row.dragged;
        const std::vector<CanvasHints::OverflowMark> marks = {{{100, 150, 80, 20}, CanvasHints::OwnOverflowText}};
        {
            QPainter painter(&image);
            hints.BeginFrame();
            hints.RenderDataBadges(painter, frame);
            EXPECT_TRUE(hints.TipAreas().empty());
            EXPECT_TRUE(hints.PlacedBadges().empty());
            // The badge would be centred on (88.5, 108.5), so this point would lie within its
            // fill.
            EXPECT_EQ(Colour(image, 88, 114), Named("white"));
            // The overflow marks are not hints: they and their tips stay.
            hints.DrawTextOverflow(painter, marks, false);
        }
        // The mark's centre: 100 + 80 + 9 across and 150 + 1 down.
        EXPECT_TRUE(hints.ShowVariableTip({189, 151}));
        EXPECT_EQ(hints.TipText(), std::optional<std::string>(CanvasHints::OwnOverflowText));
        EXPECT_EQ(hints.TipKind(), "bad");
        // Takes the tip away again. Otherwise the next row would find the same text showing, and
        // its call would report no change.
        hints.ShowVariableTip({0, 0});
    }
}

TEST_F(CanvasHintsTest, ATipShowsWithinTwoPixelsOfItsBadge)
{
    QImage image = Blank();
    // The badge's circle spans 91.5 to 108.5 both ways.
    Render(image, {{"a", {111.5, 91.5, 40, 20}, FileBadge}});
    struct Row {
        QPointF at;
        bool shown;
    };
    // The circle reaches from 91.5 to 108.5, and 2 pixels more make 89.5 to 110.5, both ends
    // included. The last row is a corner of that area, about 14.8 from the centre, so the reach is
    // a square and not a circle.
    const Row rows[] = {
        {{100, 100}, true},
        {{89.5, 100}, true},
        {{88.5, 100}, false},
        {{110.5, 100}, true},
        {{111.5, 100}, false},
        {{100, 89.5}, true},
        {{100, 110.5}, true},
        {{100, 111.5}, false},
        {{89.5, 110.5}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x() << "," << row.at.y());
        // Without this a tip left from the row before could pass for the new one.
        hints.ShowVariableTip({0, 0});
        hints.ShowVariableTip(row.at);
        EXPECT_EQ(hints.TipText(), row.shown ? std::optional<std::string>("Артикул") : std::nullopt);
    }
}

TEST_F(CanvasHintsTest, EachHintShowsItsOwnKindOfTip)
{
    QImage image = Blank();
    Render(image,
        {{"data", {50, 50, 40, 20}, FileBadge}, {"bad", {150, 50, 40, 20}, MissingColumn},
            {"var", {250, 50, 40, 20}, VariableMark}},
        {}, {{{50, 150, 80, 20}, "Текст выходит за край этикетки — часть не напечатается"}});
    struct Row {
        QPointF at;
        const char* text;
        const char* kind;
        QRectF anchor;
    };
    // The anchors are the figures' own squares: 17 for a badge, 15 for a variable mark and 14 for
    // an overflow mark. The variable mark, for example, starts at 250 - 10.5 - 7.5 = 232 across
    // and 50 + 8.5 - 7.5 = 51 down.
    const Row rows[] = {
        {{38.5, 58.5}, "Артикул", "data", {30, 50, 17, 17}},
        {{138.5, 58.5}, "Цена", "bad", {130, 50, 17, 17}},
        {{239.5, 58.5}, "Дата · Счётчик", "var", {232, 51, 15, 15}},
        {{139, 151}, "Текст выходит за край этикетки — часть не напечатается", "bad", {132, 144, 14, 14}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The tip passes straight from one hint to the next; the text differs each time, so each
        // call reports a change.
        EXPECT_TRUE(hints.ShowVariableTip(row.at));
        EXPECT_EQ(hints.TipText(), std::optional<std::string>(row.text));
        EXPECT_EQ(hints.TipKind(), row.kind);
        EXPECT_EQ(hints.TipAnchor(), row.anchor);
    }
}

TEST_F(CanvasHintsTest, ATipChangesOnlyWithItsTextAndOutlivesItsFrame)
{
    QImage image = Blank();
    Render(image, {{"a", {111.5, 91.5, 40, 20}, MissingColumn}});
    EXPECT_TRUE(hints.ShowVariableTip({100, 100}));
    // Another point on the same badge: the text stays the same, so there is nothing to redraw.
    EXPECT_FALSE(hints.ShowVariableTip({105, 95}));
    // Empties the areas but leaves the tip that is showing, so a repaint under a resting pointer
    // does not make it vanish.
    hints.BeginFrame();
    // Until the next move chooses again.
    EXPECT_EQ(hints.TipText(), std::optional<std::string>("Цена"));
    EXPECT_EQ(hints.TipKind(), "bad");
    // The pointer is where it was, but no area is there any more. The tip goes, and that counts as
    // a change.
    EXPECT_TRUE(hints.ShowVariableTip({100, 100}));
    EXPECT_EQ(hints.TipText(), std::nullopt);
    // Without a tip the kind falls back to var and the anchor is empty.
    EXPECT_EQ(hints.TipKind(), "var");
    EXPECT_EQ(hints.TipAnchor(), QRectF());
    // From no tip to no tip is not a change.
    EXPECT_FALSE(hints.ShowVariableTip({10, 10}));
}

TEST_F(CanvasHintsTest, TipColoursFollowKindAndTheme)
{
    // The anchor's right edge is at 108.5 and its middle at 100.5: the box's border runs along row 91.
    const QRectF frame(111.5, 92, 40, 20);
    struct Row {
        DataBadge badge;
        bool dark;
        const char* fill;
        const char* border;
    };
    const Row rows[] = {
        {FileBadge, false, "#E6F0FB", "#B9D2F5"},
        {FileBadge, true, "#22374F", "#3E5D8A"},
        {MissingColumn, false, "#FDE3E3", "#F0B4B4"},
        {MissingColumn, true, "#4A2526", "#8A3A3A"},
        {VariableMark, false, "#FFE7A3", "#E7C35A"},
        {VariableMark, true, "#4A3A1C", "#8A6A2A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.badge.Text + (row.dark ? " dark" : " light"));
        QImage image = Blank();
        Render(image, {{"a", frame, row.badge}}, Themed(row.dark));
        // Neighbouring rows show the same text in both themes, so without clearing, the next call
        // would return false.
        hints.ShowVariableTip({0, 0});
        ASSERT_TRUE(hints.ShowVariableTip({100, 100}));
        {
            // Drawn after the badges, so the box lies on top of what the frame already shows.
            QPainter painter(&image);
            hints.DrawVariableTip(painter, row.dark);
        }
        EXPECT_EQ(Colour(image, 125, 91), Named(row.border));
        // Row 92, directly under the border, is already the box's inside.
        EXPECT_EQ(Colour(image, 125, 92.5), Named(row.fill));
        // 2.5 pixels right of the badge's edge at 108.5 the background still shows, so the box
        // keeps a gap from its badge.
        EXPECT_EQ(Colour(image, 111, 100), Named("white"));
    }
}

TEST(CanvasOverflowCheckTest, InkMoreThanAThirdOfAMillimetreBeyondAFixedFrame)
{
    // The frame covers 10 to 30 across and 10 to 15 down.
    const Orvane::Core::MmRect frame {10, 10, 20, 5};
    struct Row {
        const char* name;
        std::optional<Orvane::Core::MmRect> ink;
        bool cut;
    };
    // The slack is a third of a millimetre on each side by itself: 0.2 out on all four passes, 0.4
    // on one does not. In the left row the ink runs from 9.6 to exactly 30, so no other side can
    // be the cause.
    const Row rows[] = {
        {"no ink", std::nullopt, false},
        {"inside", Orvane::Core::MmRect {11, 11, 5, 2}, false},
        {"0.2 mm out on every side", Orvane::Core::MmRect {9.8, 9.8, 20.4, 5.4}, false},
        {"0.4 mm out on the left", Orvane::Core::MmRect {9.6, 10, 20.4, 5}, true},
        {"0.4 mm out at the top", Orvane::Core::MmRect {10, 9.6, 20, 5.4}, true},
        {"0.4 mm out on the right", Orvane::Core::MmRect {10, 10, 20.4, 5}, true},
        {"0.4 mm out at the bottom", Orvane::Core::MmRect {10, 10, 20, 5.4}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto problem = CanvasHints::OwnOverflowProblem(frame, row.ink);
        EXPECT_EQ(problem, row.cut ? std::optional<std::string>("Текст не помещается в рамку — сократите текст или увеличьте рамку")
                                   : std::nullopt);
    }
}

TEST_F(CanvasHintsTest, AnOverflowMarkCentresItsExclamationAtTheFramesTopRight)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QImage image = Blank();
        Render(image, {}, Themed(dark), {{{100, 50, 80, 20}, "Текст не помещается"}});
        // Centred on (189, 51).
        ASSERT_EQ(hints.TipAreas().size(), 1U);
        // The centre is 9 right of the frame and 1 below its top; 7 each way gives the square of
        // 14.
        EXPECT_EQ(hints.TipAreas()[0].Area, QRectF(182, 44, 14, 14));
        EXPECT_EQ(hints.TipAreas()[0].Kind, "bad");
        const QColor fill(dark ? "#4A2526" : "#FDE3E3");
        const QColor ink(dark ? "#FF8A80" : "#C62828");
        // Five pixels left of the centre: inside the circle, but beside the exclamation mark.
        EXPECT_EQ(Colour(image, 184, 51), fill.name());
        // The bounds start the wrong way round. If no ink is found, right stays below left, and
        // the check after the loops fails instead of working out a centre from nothing.
        int left = 400;
        int right = -1;
        int top = 300;
        int bottom = -1;
        // The window stays inside the circle, whose radius is 7: its first corner is about 6.4
        // from the centre. The white outside is thus not taken for either colour.
        for (int y = 46; y < 56; ++y) {
            for (int x = 185; x < 193; ++x) {
                // Nearer the ink than the fill.
                const int toInk = std::abs(image.pixelColor(x, y).green() - ink.green());
                if (toInk < std::abs(image.pixelColor(x, y).green() - fill.green())) {
                    left = std::min(left, x);
                    // One past the pixel, so that the mean of left and right is the middle of the
                    // ink in drawing units.
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        ASSERT_GE(right, left);
        EXPECT_NEAR((left + right) * 0.5, 189, 1);
        EXPECT_NEAR((top + bottom) * 0.5, 51, 1);
        // The exclamation must have some height; a lone dot at the centre would satisfy the two
        // checks above.
        EXPECT_GE(bottom - top, 6);
    }
}

}
