// Retail captions: the EAN and UPC digit groups placed against the guard bars of real symbols,
// their common scale, the UPC outer digits and the add-on.
#include "BarcodeCaptionTestSupport.h"

#include "barcode/BarcodeDimensions.h"
#include "core/json/Json.h"

#include <algorithm>
#include <numeric>

namespace {

using namespace CaptionTests;
using Orvane::Rendering::Geometry::RectF;

// Checks retail captions against the bars of symbols that are really encoded, in points with y
// growing downwards. A test encodes a record and measures a caption from it; where digits are
// placed, GroupInks joins the flat list of digit paths into one ink rectangle per group. Those
// rectangles are held against the table in Kinds, the guards from LongBars and the line from Top,
// while ShapedInk gives the same digits unscaled so that a scale can be checked. Record rectangles
// count two units to a module, so they are halved before ModulePt, about 0.935 pt, is applied.
constexpr double ModulePt = 0.33 * PointsPerMM;
constexpr double Tolerance = 1e-3;

RectF Join(RectF a, RectF b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The ink of each group, the placed paths taken in order, one path per digit.
std::vector<RectF> GroupInks(const Tamsel::CaptionGeometry& caption, const std::vector<std::size_t>& digits)
{
    // The groups have to use up the paths exactly: 1, 6 and 6 digits of an EAN-13 ask for 13
    // paths. One path too few or too many would shift the later groups onto their neighbours'
    // digits.
    const std::size_t total = std::accumulate(digits.begin(), digits.end(), std::size_t{0});
    EXPECT_EQ(caption.RetailPaths->size(), total);
    std::vector<RectF> inks;
    std::size_t next = 0;
    for (const std::size_t count : digits) {
        RectF ink = Bounds((*caption.RetailPaths)[next]);
        for (std::size_t i = 1; i < count && next + i < caption.RetailPaths->size(); ++i) {
            ink = Join(ink, Bounds((*caption.RetailPaths)[next + i]));
        }
        next += count;
        inks.push_back(ink);
    }
    return inks;
}

// The guard bars (and UPC's long outer bars), which reach down beside the digits, in points.
std::vector<RectF> LongBars(const Tamsel::BarcodeRecord& record)
{
    float longest = 0;
    for (const auto& rect : *record.Rects()) {
        longest = std::max(longest, rect.H());
    }
    std::vector<RectF> bars;
    for (const auto& rect : *record.Rects()) {
        // Exact equality is enough here, because longest is a copy of one of these heights and not
        // a computed value.
        if (rect.H() == longest) {
            bars.push_back(RectF{float(rect.X() / 2 * ModulePt), float(rect.Y() / 2 * ModulePt),
                float((rect.X() + rect.W()) / 2 * ModulePt), float((rect.Y() + rect.H()) / 2 * ModulePt)});
        }
    }
    return bars;
}

// The line the main digits hang from, measured down from the top of the symbol: the kind's height
// plus 0.165 mm, which is half of the 0.33 mm module.
double Top(const std::string& kind)
{
    return (Orvane::Barcode::BarcodeDimensions::RetailHeight(kind) + 0.165) * PointsPerMM;
}

class BarcodeCaptionRetail : public CaptionTest {
protected:
    // The ink of a group laid out as the caption lays it out, before scaling.
    RectF ShapedInk(const std::string& text, float size)
    {
        ChargeLog budget;
        const Json style{{"wraps", false}, {"kerningPt", 0}, {"lineSpacing", 0}};
        // The box is far wider than the digits and wrapping is off, so the text stays on one line
        // and the ink depends on the font size alone.
        const auto layout = engine->LayoutNow("b1", text, {0, 0, 10000, 1000}, 100000, budget, size, &style);
        RectF ink = Bounds(layout.Paths->front());
        for (const auto& path : *layout.Paths) {
            ink = Join(ink, Bounds(path));
        }
        return ink;
    }
};

// Positions include the quiet zone. In EAN-13 the bars start at module 11 and the left guard takes
// 3, so six digits of 7 modules run from 14 to 56: centre 35, room 42.
struct GroupRow {
    std::size_t digits;
    // Modules from the left edge of the vector area.
    double anchor;
    // -1 right edge, 0 centre, 1 left edge of the ink on the anchor.
    int alignment;
    // The widest the ink may be. For a group held by one edge this is the space on its outer side:
    // a right edge at 9 with a room of 9 may reach back to module 0.
    double roomModules;
    // Set for the small first and last digits of UPC, which are kept out of the main digits'
    // height and top line. The single leading digit of EAN-13 counts as a main digit.
    bool outer;
};

// The group sizes must add up to the length of the value, as paths are handed out in reading
// order: UPC-A has 1 + 5 + 5 + 1 = 12.
struct KindRow {
    std::string kind;
    std::string value;
    std::vector<GroupRow> groups;
};

// Both table-driven tests run over these rows. A value needs at least seven characters, because
// the automatic size test samples six digits from its second one.
const std::vector<KindRow>& Kinds()
{
    static const std::vector<KindRow> rows = {
        {"ean13", "5901234123457", {{1, 9, -1, 9, false}, {6, 35, 0, 42, false}, {6, 82, 0, 42, false}}},
        {"isbn", "9780306406157", {{1, 9, -1, 9, false}, {6, 35, 0, 42, false}, {6, 82, 0, 42, false}}},
        {"ean8", "96385074", {{4, 24, 0, 28, false}, {4, 57, 0, 28, false}}},
        {"upca", "036000291452",
            {{1, 4, -1, 4, true}, {5, 37, 0, 35, false}, {5, 76, 0, 35, false}, {1, 109, 1, 4, true}}},
        {"upce", "01234565", {{1, 4, -1, 4, true}, {6, 33, 0, 42, false}, {1, 63, 1, 4, true}}},
    };
    return rows;
}

// Picks the x of the ink that has to land on the group's anchor.
double ReferenceX(const RectF& ink, int alignment)
{
    return alignment < 0 ? ink.right : alignment > 0 ? ink.left : (double{ink.left} + ink.right) / 2;
}

TEST_F(BarcodeCaptionRetail, DigitGroupsSitBetweenTheGuardsOnOneTopLine)
{
    for (const KindRow& row : Kinds()) {
        SCOPED_TRACE(row.kind);
        const auto record = Encode(row.kind, row.value);
        const auto caption = Caption(BarcodeElement(row.kind, row.value), record);
        std::vector<std::size_t> digits;
        for (const auto& group : row.groups) {
            digits.push_back(group.digits);
        }
        const auto inks = GroupInks(caption, digits);
        ASSERT_EQ(inks.size(), row.groups.size());
        const auto bars = LongBars(record);
        const double top = Top(row.kind);
        double mainHeight = 0;
        double mainTop = 1e9;
        double mainBottom = 0;
        // The main digits are measured in a pass of their own, since an outer digit may come first
        // and is judged by the bottom and height of all of them.
        for (std::size_t i = 0; i < inks.size(); ++i) {
            if (!row.groups[i].outer) {
                mainHeight = std::max(mainHeight, double{inks[i].Height()});
                mainTop = std::min(mainTop, double{inks[i].top});
                mainBottom = std::max(mainBottom, double{inks[i].bottom});
            }
        }
        // Half a module under the bars; a group without round tops starts a little lower.
        EXPECT_NEAR(mainTop, top, Tolerance);
        for (std::size_t i = 0; i < inks.size(); ++i) {
            SCOPED_TRACE("group " + std::to_string(i + 1));
            const GroupRow& group = row.groups[i];
            const RectF& ink = inks[i];
            EXPECT_NEAR(ReferenceX(ink, group.alignment), group.anchor * ModulePt, Tolerance);
            EXPECT_LE(ink.Width(), group.roomModules * ModulePt + Tolerance);
            for (const RectF& bar : bars) {
                // Digits and guards share the same height range, so only a horizontal gap keeps
                // them apart.
                EXPECT_TRUE(ink.right <= bar.left || ink.left >= bar.right)
                    << "the digits stay clear of the guard at " << bar.left;
                EXPECT_GT(ink.bottom, bar.top);
            }
            if (group.outer) {
                EXPECT_NEAR(ink.bottom, mainBottom, Tolerance) << "outer digits end on the main digits' bottom line";
                EXPECT_LE(ink.Height(), 0.7 * mainHeight + Tolerance);
                // Follows from the two checks above: with a common bottom line and at most 0.7 of
                // the height, an outer digit must start lower than the main ones.
                EXPECT_GT(ink.top, top);
            } else {
                EXPECT_GE(ink.top, top - Tolerance);
                EXPECT_LT(ink.top, top + 0.1);
            }
        }
        // The default 8 pt already fits every room in the table, so the requested size comes back
        // unshrunk.
        EXPECT_EQ(caption.FontSize, 8);
        EXPECT_NEAR(caption.HeightMM, (mainBottom - top) / PointsPerMM, Tolerance);
        EXPECT_EQ(caption.GapMM, 0.165);
        for (const auto& path : *caption.RetailPaths) {
            EXPECT_EQ(path.ElementId, "b1");
            EXPECT_EQ(path.Kind, "glyph");
        }
    }
}

// Automatic mode aims at the height of the ink, not at a font size: 2.75 mm is about 7.8 pt from
// the highest top to the lowest bottom of the main digits.
TEST_F(BarcodeCaptionRetail, AutomaticSizeGivesDigitsTwoPointSevenFiveMillimetresHigh)
{
    for (const KindRow& row : Kinds()) {
        SCOPED_TRACE(row.kind);
        Json element = BarcodeElement(row.kind, row.value);
        element["barcodeCaptionFontAuto"] = true;
        const auto caption = Caption(element, Encode(row.kind, row.value));
        std::vector<std::size_t> digits;
        for (const auto& group : row.groups) {
            digits.push_back(group.digits);
        }
        const auto inks = GroupInks(caption, digits);
        ASSERT_EQ(inks.size(), row.groups.size());
        // Starts inside out, so the first Join takes over that group's ink unchanged.
        RectF main{1e9, 1e9, -1e9, -1e9};
        for (std::size_t i = 0; i < inks.size(); ++i) {
            if (!row.groups[i].outer) {
                main = Join(main, inks[i]);
            }
        }
        EXPECT_NEAR(main.Height(), 2.75 * PointsPerMM, Tolerance);
        EXPECT_NEAR(caption.HeightMM, 2.75, Tolerance);
        // Six digits stand in for the main ones, and for EAN-8 and UPC-A they span two groups.
        // Their height can differ slightly from that of all main digits, hence the wider 0.05 pt
        // tolerance on the size.
        const RectF unscaled = ShapedInk(row.value.substr(1, 6), 12);
        EXPECT_NEAR(caption.FontSize, 12 * 2.75 * PointsPerMM / unscaled.Height(), 0.05);
    }
}

// Asks for 40 pt, which is too wide for the rooms, and expects the size to drop just far enough
// for the tightest group.
TEST_F(BarcodeCaptionRetail, GroupsWiderThanTheirRoomShrinkAllMainDigitsTogether)
{
    const auto record = Encode("ean13", "5901234123457");
    const auto caption = Caption(BarcodeElement("ean13", "5901234123457", 50, 30, 40), record);
    // The caption reports the size after shrinking, so dividing by the requested 40 gives the
    // scale that was applied.
    const double scale = caption.FontSize / 40;
    EXPECT_LT(scale, 1);
    const auto inks = GroupInks(caption, {1, 6, 6});
    ASSERT_EQ(inks.size(), 3u);
    const std::string texts[] = {"5", "901234", "123457"};
    const double rooms[] = {9 * ModulePt, 42 * ModulePt, 42 * ModulePt};
    double widest = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        const RectF unscaled = ShapedInk(texts[i], 40);
        EXPECT_NEAR(inks[i].Width(), unscaled.Width() * scale, Tolerance) << "one scale for every group";
        EXPECT_LE(inks[i].Width(), rooms[i] + Tolerance);
        widest = std::max(widest, inks[i].Width() / rooms[i]);
    }
    EXPECT_NEAR(widest, 1, Tolerance) << "the tightest group fills its room";
}

// The add-on must leave the main caption as it was, so each row is compared with the caption of
// the same ISBN without one.
TEST_F(BarcodeCaptionRetail, AddonDigitsSitCentredAboveTheAddonBars)
{
    const auto plain = Caption(BarcodeElement("isbn", "9780306406157"), Encode("isbn", "9780306406157"));
    struct Row {
        std::string value;
        std::size_t addonDigits;
    };
    for (const Row& row : {Row{"9780306406157+12", 2}, Row{"9780306406157+12345", 5}}) {
        SCOPED_TRACE(row.value);
        const auto record = Encode("isbn", row.value);
        const auto caption = Caption(BarcodeElement("isbn", row.value), record);
        const auto inks = GroupInks(caption, {1, 6, 6, row.addonDigits});
        ASSERT_EQ(inks.size(), 4u);
        float x0 = 1e9;
        float x1 = 0;
        float y0 = 1e9;
        for (const auto& rect : *record.Rects()) {
            // The main symbol covers modules 11 to 106, so a bar that starts beyond 106 belongs to
            // the add-on.
            if (rect.X() / 2 > 11 + 95) {
                x0 = std::min(x0, rect.X() / 2);
                x1 = std::max(x1, (rect.X() + rect.W()) / 2);
                y0 = std::min(y0, rect.Y() / 2);
            }
        }
        ASSERT_GT(y0, 0) << "the add-on bars start below the main bars' top";
        const RectF& addon = inks[3];
        EXPECT_NEAR((double{addon.left} + addon.right) / 2, (x0 + x1) / 2 * ModulePt, Tolerance);
        EXPECT_LE(addon.Width(), (x1 - x0) * ModulePt + Tolerance);
        // Turns the add-on bars' top into a share of the symbol height and then into millimetres.
        // If the bars started a tenth of the way down, the digits would end at 2.285 - 0.165 =
        // 2.12 mm.
        const double room = (y0 / record.SymbolHeight() * 22.85 - 0.165) * PointsPerMM;
        EXPECT_NEAR(addon.bottom, room, Tolerance) << "half a module above the add-on bars";
        EXPECT_LT(addon.bottom, y0 * ModulePt);
        EXPECT_GT(addon.top, 0);
        EXPECT_NEAR(caption.HeightMM, plain.HeightMM, 1e-9) << "the add-on takes no room under the bars";
        EXPECT_EQ(caption.FontSize, plain.FontSize);
    }
    // One for the plain caption and one for each of the two rows.
    EXPECT_EQ(budgetsMade, 3) << "one budget per caption, shared by all its groups";
}

TEST_F(BarcodeCaptionRetail, CaptionOfTheWrongLengthHasNoMainDigits)
{
    // Only the record's text loses a digit, 11 instead of 12. The element keeps the full value, so
    // an empty result shows that the record's text is the one split into groups.
    const auto record = Encode("upca", "036000291452").With([](auto& fields) { fields.Caption = "03600029145"; });
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        Json element = BarcodeElement("upca", "036000291452", 50, 30, 9);
        element["barcodeCaptionFontAuto"] = automatic;
        const auto caption = Caption(element, record);
        // There is no main ink to scale, so the size stays at the starting 12 pt or the requested
        // 9 pt. The gap is still reported although the height is zero.
        EXPECT_EQ(caption.FontSize, automatic ? 12 : 9);
        EXPECT_EQ(caption.HeightMM, 0);
        EXPECT_EQ(caption.GapMM, 0.165);
        EXPECT_TRUE(caption.RetailPaths->empty());
    }
}

TEST_F(BarcodeCaptionRetail, BudgetAndElementFailuresPassThrough)
{
    const auto record = Encode("ean13", "5901234123457");
    // Each budget copies this limit when it is made, so it has to be set before the call. Zero
    // refuses the very first charge.
    refuseAfter = 0;
    EXPECT_EQ(CodeAndFieldOf([&] { Caption(BarcodeElement("ean13", "5901234123457"), record); }), "OPERATION_STAGING_CAP|");
    // Lifted again so that the missing id is the only thing wrong with the second caption.
    refuseAfter.reset();
    Json element = BarcodeElement("ean13", "5901234123457");
    element.erase("id");
    EXPECT_EQ(CodeAndFieldOf([&] { Caption(element, record); }), "MISSING_STRING|id");
}

}
