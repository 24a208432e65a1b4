// Page scenes of a sheet print: where each label lands and at what size, turns, frames, the fit onto
// other paper, the shared budget and picture references.
#include "../rendering/SceneComposerTestScenes.h"
#include "CappedBudget.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "print/sheets/PrintPageLayout.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/scene/model/OperationBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PrintPageComposeTests {

using Orvane::Core::PointsPerMM;
using Orvane::Print::GridCell;
using Orvane::Print::PrintPageLayout;
using Orvane::Print::PrintSheetOptions;
using Orvane::Rendering::Geometry::RectF;
using namespace SceneComposerTestScenes;
using Labels = std::vector<std::unique_ptr<Tamsel::Scene>>;

// Placements go through single-precision matrices.
constexpr double Tolerance = 0.05;

// Scene geometry is single precision, so lengths are narrowed here, while expected positions stay
// in double and are compared within Tolerance. 58 mm becomes about 164.41 points.
float Pt(double mm) { return static_cast<float>(mm * PointsPerMM); }

// A label in mm on its own paper: red fills the top-left quarter and blue the bottom-right one, so
// the two together span the label; `picture` (when given) lies over the top-right quarter.
std::unique_ptr<Tamsel::Scene> Label(
    double widthMm, double heightMm, std::shared_ptr<Tamsel::RasterAsset> picture = nullptr)
{
    SceneParts parts;
    parts.WidthPt = Pt(widthMm);
    parts.HeightPt = Pt(heightMm);
    parts.PaperSvg = RectSvg(0, 0, Pt(widthMm), Pt(heightMm));
    // RectSvg takes left, top, right and bottom, while Placed below takes left, top, width and
    // height. For a 58 × 40 label red runs from (0, 0) to (29, 20) and blue from (29, 20) to (58,
    // 40). Their union is the label's box, and red alone shows which way the label is turned.
    parts.Paths = {
        Fill("red", RectSvg(0, 0, Pt(widthMm / 2), Pt(heightMm / 2)), "#ffff0000"),
        Fill("blue", RectSvg(Pt(widthMm / 2), Pt(heightMm / 2), Pt(widthMm), Pt(heightMm)), "#ff0000ff"),
    };
    parts.Order = {"red", "blue"};
    // The caller's reference is moved into the scene instead of a further one being taken; the
    // reference counts in the last test depend on that. Its id goes last in the order so that the
    // picture is drawn over the fills.
    if (picture) {
        parts.Images.push_back(Placed("picture", std::move(picture), Pt(widthMm / 2), 0, Pt(widthMm / 2),
            Pt(heightMm / 2)));
        parts.Order.push_back("picture");
    }
    return MakeScene(std::move(parts));
}

// Builds a separate scene for each label, since the list owns its scenes. A count of zero gives an
// empty list.
Labels SameLabels(std::size_t count, double widthMm, double heightMm)
{
    Labels labels;
    for (std::size_t i = 0; i < count; ++i) {
        labels.push_back(Label(widthMm, heightMm));
    }
    return labels;
}

// Whatever is not set here keeps its default, and the tests lean on that: no fit, no frames, no
// turn and no mirroring unless a test asks for them.
PrintSheetOptions OnMedia(double widthMm, double heightMm, std::int32_t perSheet)
{
    PrintSheetOptions options;
    options.PerSheet = perSheet;
    options.MediaWidthMm = widthMm;
    options.MediaHeightMm = heightMm;
    return options;
}

std::unique_ptr<Tamsel::Scene> Compose(const Labels& labels, const PrintSheetOptions& options, std::int32_t first = 0)
{
    // A new budget for each call keeps one case's charges from counting against the next. It lives
    // only for the call, while the returned page lives on. "run" is the stem of the page's digest,
    // seen later as "run|sheet" or "run|paper".
    Tamsel::OperationBudget budget;
    return PrintPageLayout::Compose(labels, options, budget, "run", first);
}

// The bounds of every path of the page whose element id begins with the prefix, in points.
RectF BoundsOf(const Tamsel::Scene& page, std::string_view prefix)
{
    // The box starts inside out, so the first matching path replaces all four sides. If no path
    // matches it stays inside out, and ExpectBox then fails instead of passing on an empty page.
    // The far sides need lowest(), because min() of a float is the smallest positive value.
    RectF bounds {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Tamsel::ScenePath& path : *page.Paths()) {
        // Callers end a label's prefix with a slash, so "page1/" cannot also pick up "page10/". A
        // longer prefix such as "page0/red" narrows the box to one fill, and "$frames" stays out
        // of both.
        if (path.ElementId.starts_with(prefix)) {
            const RectF box = Orvane::Rendering::Geometry::TightBounds(path.Parse());
            bounds = {std::min(bounds.left, box.left), std::min(bounds.top, box.top),
                std::max(bounds.right, box.right), std::max(bounds.bottom, box.bottom)};
        }
    }
    return bounds;
}

// A box of width × height mm centred on (x, y) mm.
void ExpectBox(const RectF& actual, double centreXMm, double centreYMm, double widthMm, double heightMm)
{
    // Edges are worked out in mm and turned into points last. A tolerance of 0.05 points is under
    // 0.02 mm, far less than any shift a wrong cell or scale would cause.
    EXPECT_NEAR(actual.left, (centreXMm - widthMm / 2) * PointsPerMM, Tolerance);
    EXPECT_NEAR(actual.top, (centreYMm - heightMm / 2) * PointsPerMM, Tolerance);
    EXPECT_NEAR(actual.right, (centreXMm + widthMm / 2) * PointsPerMM, Tolerance);
    EXPECT_NEAR(actual.bottom, (centreYMm + heightMm / 2) * PointsPerMM, Tolerance);
}

// Labels of one size on an A4 page; each must be centred in its expected cell of the expected grid.
struct LayoutCase {
    // The length of `cells` also sets how many labels are made, so a page may be part filled.
    // `firstCell` counts along the fill order, and `scale` is the expected reduction from label to
    // sheet, 1 when the label already fits.
    const char* name;
    std::int32_t perSheet;
    std::int32_t order;
    double labelWidth, labelHeight;
    std::int32_t firstCell;
    std::int32_t columns, rows;
    double scale;
    std::vector<GridCell> cells;
};

TEST(PrintPageCompose, LabelsLandCentredInTheirCellsReducedNeverEnlarged)
{
    // The grid is picked by the scale it would allow before the cap at 1. Two 20 × 10 labels could
    // grow 10.5 times in 1 × 2 cells but 5.25 times in 2 × 1, so 1 × 2 wins although both end at
    // scale 1. Four 150 × 100 labels get 0.7425 from 1 × 4 against 0.7 from 2 × 2. The 300 mm
    // label alone on a 210 mm page is not reduced and hangs over by 45 mm on each side.
    const std::vector<LayoutCase> cases = {
        {"six 58 × 40 rows from the left", 6, 0, 58, 40, 0, 2, 3, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
        {"six 58 × 40 columns from the right", 6, 3, 58, 40, 0, 2, 3, 1,
            {{1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}}},
        // 297 / 4 / 100 = 0.7425.
        {"four 150 × 100 reduced", 4, 0, 150, 100, 0, 1, 4, 0.7425, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"four 100 × 100 not enlarged", 4, 0, 100, 100, 0, 2, 2, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // A part-filled page that goes on from cell 2: cells 2 and 3 of a 2 × 3 grid filled by columns
        // from the right.
        {"from a later cell", 6, 3, 58, 40, 2, 2, 3, 1, {{1, 2}, {0, 0}}},
        {"rows from the right", 6, 1, 58, 40, 0, 2, 3, 1, {{1, 0}, {0, 0}, {1, 1}}},
        {"small labels stay small", 2, 0, 20, 10, 0, 1, 2, 1, {{0, 0}, {0, 1}}},
        // One a page: the label keeps its size even when larger than the page.
        {"one per page", 1, 0, 300, 100, 0, 1, 1, 1, {{0, 0}}},
        {"zero per page", 0, 2, 300, 100, 0, 1, 1, 1, {{0, 0}}},
    };
    for (const LayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Labels labels = SameLabels(row.cells.size(), row.labelWidth, row.labelHeight);
        PrintSheetOptions options = OnMedia(210, 297, row.perSheet);
        options.Order = row.order;
        const auto page = Compose(labels, options, row.firstCell);
        EXPECT_EQ(page->Digest(), "run|sheet");
        // The page size is compared as a double, without the tolerance, because it does not pass
        // through the placement matrices.
        EXPECT_DOUBLE_EQ(page->WidthPt(), 210 * PointsPerMM);
        EXPECT_DOUBLE_EQ(page->HeightPt(), 297 * PointsPerMM);

        std::vector<std::string> expectedOrder;
        const double cellWidth = 210.0 / row.columns;
        const double cellHeight = 297.0 / row.rows;
        for (std::size_t j = 0; j < row.cells.size(); ++j) {
            SCOPED_TRACE("label " + std::to_string(j));
            // The number in an element id is the label's place in the list, not its cell: in "from
            // a later cell" the label in cell 2 is still page0.
            const std::string prefix = "page" + std::to_string(j) + "/";
            expectedOrder.push_back(prefix + "red");
            expectedOrder.push_back(prefix + "blue");
            // Half a cell is added to reach the centre. Cell (1, 2) of the 2 × 3 grid on A4 is 105
            // × 99 mm, so its centre is at 157.5, 247.5.
            const double centreX = cellWidth * (row.cells[j].Column + 0.5);
            const double centreY = cellHeight * (row.cells[j].Row + 0.5);
            const double width = row.labelWidth * row.scale;
            const double height = row.labelHeight * row.scale;
            ExpectBox(BoundsOf(*page, prefix), centreX, centreY, width, height);
            // Upright: red keeps the top-left quarter.
            ExpectBox(BoundsOf(*page, prefix + "red"), centreX - width / 4, centreY - height / 4, width / 2,
                height / 2);
        }
        // Comparing the whole order shows that labels are drawn in list order whatever their
        // cells, and that nothing else, such as a frame, was added.
        EXPECT_EQ(*page->Order(), expectedOrder);
    }
}

// The label's outer box looks the same in all four cases, so the side on which red lands is what
// tells them apart.
struct TurnCase {
    const char* name;
    bool rotate, mirror;
    // Where the red quarter lands from the label's centre: -1 left or up, +1 right or down.
    int redSideX, redSideY;
};

TEST(PrintPageCompose, RotateTurnsByTwoQuartersAndMirrorFlips)
{
    // Mirroring swaps left and right. Together with the half turn it amounts to a flip of top and
    // bottom, so red ends at the lower left. The two steps give the same result in either order.
    const std::vector<TurnCase> cases = {
        {"as is", false, false, -1, -1},
        {"rotated", true, false, 1, 1},
        {"mirrored", false, true, 1, -1},
        {"rotated and mirrored", true, true, -1, 1},
    };
    for (const TurnCase& row : cases) {
        SCOPED_TRACE(row.name);
        PrintSheetOptions options = OnMedia(100, 100, 1);
        options.Rotate = row.rotate;
        options.Mirror = row.mirror;
        const auto page = Compose(SameLabels(1, 58, 40), options);
        // A half turn keeps the box unexchanged.
        ExpectBox(BoundsOf(*page, "page0/"), 50, 50, 58, 40);
        // Red's centre lies a quarter of the label away from the middle: 58 / 4 = 14.5 and 40 / 4
        // = 10. Rotated, it moves from (35.5, 40) to (64.5, 60).
        ExpectBox(BoundsOf(*page, "page0/red"), 50 + row.redSideX * 14.5, 50 + row.redSideY * 10, 29, 20);
    }
}

struct FrameCase {
    const char* name;
    std::int32_t border;
    // Per label, the frames in mm from the label's box: 0 the box, 1 also the box 2 pt inside it.
    std::vector<int> framesPerLabel;
};

TEST(PrintPageCompose, FramesFollowTheBorderAfterAllLabels)
{
    const std::vector<FrameCase> cases = {
        {"none", 0, {}},
        {"negative is none", -1, {}},
        {"one frame", 1, {0}},
        {"other values are one frame", 7, {0}},
        {"double frame", 2, {0, 1}},
    };
    // Two reduced labels on a 2 × 1 grid, so the frames show the scaled box: 150 × 100 in cells of
    // 100 × 100 gives scale 2/3, boxes 100 × 66.67 around (50, 50) and (150, 50).
    const double width = 100;
    const double height = 100.0 * 2 / 3;
    // The 2 points are turned into mm, about 0.71, because ExpectBox works in mm.
    const double inset = 2 / PointsPerMM;
    for (const FrameCase& row : cases) {
        SCOPED_TRACE(row.name);
        PrintSheetOptions options = OnMedia(200, 100, 2);
        options.Border = row.border;
        const auto page = Compose(SameLabels(2, 150, 100), options);

        std::vector<const Tamsel::ScenePath*> frames;
        // All frames share one element id, so they are counted among the paths; the order alone
        // would not tell how many there are.
        for (const Tamsel::ScenePath& path : *page->Paths()) {
            if (path.ElementId == "$frames") {
                frames.push_back(&path);
            }
        }
        // This must stop the test on a mismatch, since the loops below index `frames` by the
        // expected count.
        ASSERT_EQ(frames.size(), 2 * row.framesPerLabel.size());
        if (frames.empty()) {
            EXPECT_EQ(page->Order()->back(), "page1/blue");
            continue;
        }
        EXPECT_EQ(page->Order()->back(), "$frames") << "frames are drawn over all labels";
        // The index runs on through both loops, which fixes the sequence of the frames: all of the
        // first label's, the outer before the inner, then the second's.
        std::size_t next = 0;
        for (const double centreX : {50.0, 150.0}) {
            for (const int inner : row.framesPerLabel) {
                const Tamsel::ScenePath& frame = *frames[next++];
                // The line keeps its 0.75 points although the label inside it is reduced to two
                // thirds.
                EXPECT_FLOAT_EQ(frame.StrokeWidth, 0.75f);
                // The inset applies on both sides, so the inner box loses twice 0.71 mm each way
                // and measures about 98.59 × 65.26 mm. The 2 points are not reduced with the label
                // either.
                const double shrink = 2 * inset * inner;
                ExpectBox(Orvane::Rendering::Geometry::TightBounds(frame.Parse()), centreX, 50, width - shrink,
                    height - shrink);
            }
        }
    }
}

// `scale` is the step from the laid-out sheet to the paper. With one label a sheet there is no
// reduction before it, so it applies directly to the 58 × 40 label.
struct FitCase {
    const char* name;
    double mediaWidth, mediaHeight, paperWidth, paperHeight;
    bool downOnly;
    double scale;
};

TEST(PrintPageCompose, FitScalesTheLaidOutPageOntoThePaper)
{
    const std::vector<FitCase> cases = {
        // The smaller of 2.1 and 1.98.
        {"enlarged onto larger paper", 100, 150, 210, 297, false, 1.98},
        {"never enlarged with down only", 100, 150, 210, 297, true, 1},
        // The smaller of 100 / 210 and 150 / 297.
        {"reduced onto smaller paper", 210, 297, 100, 150, false, 100.0 / 210},
        {"reduced with down only as well", 210, 297, 100, 150, true, 100.0 / 210},
    };
    for (const FitCase& row : cases) {
        SCOPED_TRACE(row.name);
        PrintSheetOptions options = OnMedia(row.mediaWidth, row.mediaHeight, 1);
        options.Fit = true;
        options.PaperWidthMm = row.paperWidth;
        options.PaperHeightMm = row.paperHeight;
        options.DownOnly = row.downOnly;
        // The frame shows that the fit carries over everything on the sheet, not just the labels;
        // each id gains "sheet/" in front.
        options.Border = 1;
        const auto paper = Compose(SameLabels(1, 58, 40), options);
        EXPECT_EQ(paper->Digest(), "run|paper");
        EXPECT_DOUBLE_EQ(paper->WidthPt(), row.paperWidth * PointsPerMM);
        EXPECT_DOUBLE_EQ(paper->HeightPt(), row.paperHeight * PointsPerMM);
        EXPECT_EQ(*paper->Order(), (std::vector<std::string> {"sheet/page0/red", "sheet/page0/blue", "sheet/$frames"}));
        const double centreX = row.paperWidth / 2;
        const double centreY = row.paperHeight / 2;
        // The sheet is centred on the paper and the label on the sheet, so the label's centre is
        // the paper's. At 1.98 the label measures 114.84 × 79.2 mm.
        ExpectBox(BoundsOf(*paper, "sheet/page0/"), centreX, centreY, 58 * row.scale, 40 * row.scale);
        ExpectBox(BoundsOf(*paper, "sheet/page0/red"), centreX - 14.5 * row.scale, centreY - 10 * row.scale,
            29 * row.scale, 20 * row.scale);
    }

    // Fit stays off here, so the page must keep the media size.
    PrintSheetOptions unfitted = OnMedia(100, 150, 1);
    unfitted.PaperWidthMm = 210;
    unfitted.PaperHeightMm = 297;
    EXPECT_DOUBLE_EQ(Compose(SameLabels(1, 58, 40), unfitted)->WidthPt(), 100 * PointsPerMM)
        << "paper sizes alone change nothing";
}

TEST(PrintPageCompose, APageWithoutLabelsIsEmpty)
{
    PrintSheetOptions options = OnMedia(100, 150, 4);
    // Frames belong to labels, not to cells: four empty cells with a double border draw nothing.
    options.Border = 2;
    const auto page = Compose({}, options);
    EXPECT_TRUE(page->Paths()->empty());
    EXPECT_TRUE(page->Order()->empty());
    EXPECT_DOUBLE_EQ(page->HeightPt(), 150 * PointsPerMM);

    // The fit must also cope with an empty sheet and still give a page of the paper's size.
    options.Fit = true;
    options.PaperWidthMm = 210;
    options.PaperHeightMm = 297;
    const auto paper = Compose({}, options);
    EXPECT_EQ(paper->Digest(), "run|paper");
    EXPECT_DOUBLE_EQ(paper->WidthPt(), 210 * PointsPerMM);
    EXPECT_TRUE(paper->Paths()->empty());
}

TEST(PrintPageCompose, LabelsChargeTheBudgetAndNoReferenceOutlivesThePage)
{
    auto picture = GreenPicture();
    Labels labels;
    // Each label takes a reference of its own, which makes three with the creator's. The counts
    // below build on that number.
    labels.push_back(Label(58, 40, picture->Retain()));
    labels.push_back(Label(58, 40, picture->Retain()));
    PrintSheetOptions options = OnMedia(210, 297, 2);
    PrintSheetOptions fitted = options;
    fitted.Fit = true;
    fitted.PaperWidthMm = 100;
    fitted.PaperHeightMm = 150;

    // A limit this high lets everything through, so this budget only measures. Its total does not
    // go down when the page is destroyed, so it can still set the limits of the failure cases
    // below.
    CappedBudget laidOut(std::numeric_limits<std::int64_t>::max());
    {
        auto page = PrintPageLayout::Compose(labels, options, laidOut, "run", 0);
        EXPECT_EQ(picture->References(), 5) << "the creator, two labels and the page's two placements";
        CappedBudget paperBudget(std::numeric_limits<std::int64_t>::max());
        auto paper = PrintPageLayout::Compose(labels, fitted, paperBudget, "run", 0);
        // Five are still held from before and the paper adds two. The sheet made on the way to the
        // paper held two more, and a count of nine would mean it was kept.
        EXPECT_EQ(picture->References(), 7) << "the laid-out page under the fit is given back";
        EXPECT_GT(paperBudget.Total(), laidOut.Total()) << "the fit charges the page again";
    }
    EXPECT_EQ(picture->References(), 3);

    struct FailureCase {
        const char* name;
        // A reference is enough, since both option sets outlive the table.
        const PrintSheetOptions& options;
        std::int64_t limit;
    };
    // The labels are alike, so half the total plus one admits the first and refuses during the
    // second. The budget refuses only above its limit, so in the other case the sheet just fits
    // and the first charge of the fit is refused.
    const std::vector<FailureCase> failures = {
        {"the second label passes the cap", options, laidOut.Total() / 2 + 1},
        {"the fit passes the cap", fitted, laidOut.Total()},
    };
    for (const FailureCase& row : failures) {
        SCOPED_TRACE(row.name);
        CappedBudget budget(row.limit);
        try {
            PrintPageLayout::Compose(labels, row.options, budget, "run", 0);
            ADD_FAILURE() << "the page passes the cap";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "OPERATION_STAGING_CAP");
        }
        // After a refusal the count must be back at three, so a half-built page has to give back
        // the references it took, whether the layout or the fit was interrupted.
        EXPECT_EQ(picture->References(), 3);
    }
}

}
