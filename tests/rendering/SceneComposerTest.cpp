// The page composer: where placed labels land, the page's own layers, picture references, single use and budgets.
#include "SceneComposerTestScenes.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/ObjectDisposedError.h"
#include "core/services/TamselError.h"
#include "rendering/composer/SceneComposer.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/model/OperationBudget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Orvane::Rendering::SceneComposer;
using namespace SceneComposerTestScenes;

// Places small label scenes on a page through SceneComposer and checks the finished page, either
// as scene data or as pixels drawn from it. A test builds a label, hands a budget to a composer,
// calls Append and the layer methods, and takes the page from Complete, after which the composer
// accepts nothing but Dispose. The budget is the caller's object and shows what the composer
// charged. Picture reference counts are the other shared state: test, label, composer and page
// hold references to the same asset, and the tests count them at each handover. Failure tests
// check which error comes out and what the composer still holds afterwards.
std::vector<std::string> OrderOf(const Tamsel::Scene& scene) { return *scene.Order(); }

// One label, 20 × 10 pt, placed on a 100 × 100 pt page drawn at one pixel a point. Each row names
// a pixel inside each quarter where the label's colours must land; the label's empty bottom-left
// quarter lies opposite the green one through the centre (50, 50).
struct PlacementCase {
    const char* name;
    double scale;
    int quarterTurns;
    bool mirror;
    // Pixel positions on the page, counted from its top left with y growing downwards.
    int redX, redY;
    int blueX, blueY;
    int greenX, greenY;
};

// Append takes the page position of the label's centre, not of its corner. A clockwise quarter
// turn sends an offset (x, y) from that centre to (-y, x): the red quarter, at x -10..0 and y
// -5..0, lands at x 0..5 and y -10..0, which is page x 50..55, y 40..50 and holds the pixel (53,
// 42).
TEST(SceneComposer, PlacesLabelsTurnedMirroredAndScaled)
{
    const std::vector<PlacementCase> cases = {
        // Label on x 40..60, y 45..55: red top-left, green top-right, blue bottom-right.
        {"as is", 1, 0, false, 42, 46, 57, 53, 57, 46},
        // A quarter turn clockwise: label on x 45..55, y 40..60, red top-right.
        {"one turn", 1, 1, false, 53, 42, 46, 57, 53, 57},
        {"half turn", 1, 2, false, 57, 53, 42, 46, 42, 53},
        {"three turns", 1, 3, false, 46, 57, 53, 42, 46, 42},
        // Turns are not reduced: five is one.
        {"five turns", 1, 5, false, 53, 42, 46, 57, 53, 57},
        {"minus one turn", 1, -1, false, 46, 57, 53, 42, 46, 42},
        {"mirrored", 1, 0, true, 57, 46, 42, 53, 42, 46},
        // Mirrored first, then turned: red ends bottom-right.
        {"mirrored, one turn", 1, 1, true, 53, 57, 46, 42, 53, 42},
        // Twice the size: label on x 30..70, y 40..60.
        {"doubled", 2, 0, false, 32, 42, 67, 57, 67, 42},
    };
    for (const PlacementCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A composer makes one page, so each row gets its own composer, budget and label.
        Tamsel::OperationBudget budget;
        // The picture starts with one reference, and passing it on without Retain leaves that
        // reference to the label.
        auto picture = GreenPicture();
        auto label = QuarterLabel(picture);
        SceneComposer composer(100, 100, false, budget);
        composer.AccountSource(*label);
        composer.Append(*label, "p", row.scale, 50, 50, row.quarterTurns, row.mirror);
        auto page = composer.Complete("page");
        const RasterImage raster = DrawAt(*page, 100, 100, 1);
        EXPECT_EQ(At(raster, row.redX, row.redY), Red);
        EXPECT_EQ(At(raster, row.blueX, row.blueY), Blue);
        EXPECT_EQ(At(raster, row.greenX, row.greenY), Green);
        // A pixel x covers x..x+1, so its opposite through 50 is 99 - x and not 100 - x. In the
        // first row green (57, 46) gives (42, 53), inside the empty bottom-left quarter.
        EXPECT_EQ(At(raster, 99 - row.greenX, 99 - row.greenY), Clear);
    }
}

// The blue rectangle spans label x 15..30 on paper that is 20 wide. With the label's left edge at
// page x 40 that is 55..70, so without the cut both pixels checked as clear would be blue.
TEST(SceneComposer, CutsLabelContentToItsPaper)
{
    Tamsel::OperationBudget budget;
    auto label = QuarterLabel();
    SceneComposer composer(100, 100, false, budget);
    composer.Append(*label, "p", 1, 50, 50, 0, false);
    auto page = composer.Complete("page");
    const RasterImage raster = DrawAt(*page, 100, 100, 1);
    // Blue ran to x = 70 in page terms; the paper ends at 60.
    EXPECT_EQ(At(raster, 59, 52), Blue);
    EXPECT_EQ(At(raster, 61, 52), Clear);
    EXPECT_EQ(At(raster, 68, 52), Clear);
}

// A stroked line has to arrive as a filled shape, because the placed path carries no stroke width.
// Kind and colour are kept, and the id gets the prefix given to Append and a slash.
TEST(SceneComposer, PlacedPathsAreFilledOutlinesUnderPrefixedIds)
{
    Tamsel::OperationBudget budget;
    SceneParts parts;
    parts.WidthPt = 20;
    parts.HeightPt = 10;
    Tamsel::ScenePath line = Fill("line", "M0 5L20 5", "#ff123456");
    line.Kind = "line";
    // The stroke reaches 1 pt to either side of y = 5, so its outline covers y 4..6.
    line.StrokeWidth = 2;
    parts.Paths = {line};
    // "$paper" has no path behind it and "line" is listed twice, which covers both odd cases of
    // the order at once.
    parts.Order = {"$paper", "line", "line"};
    auto label = MakeScene(std::move(parts));

    SceneComposer composer(100, 100, false, budget);
    // The centre (10, 5) is half the label's size, so label and page coordinates coincide and the
    // pixels below can be read straight from the path data.
    composer.Append(*label, "0", 1, 10, 5, 0, false);
    auto page = composer.Complete("page");

    // Every order entry is carried over, also one without content, and a repeated id draws again.
    EXPECT_EQ(OrderOf(*page), (std::vector<std::string> {"0/$paper", "0/line", "0/line"}));
    // One source path listed twice in the order becomes two placed paths with the same id.
    ASSERT_EQ(page->Paths()->size(), 2u);
    const Tamsel::ScenePath& placed = page->Paths()->front();
    EXPECT_EQ(placed.ElementId, "0/line");
    EXPECT_EQ(placed.Kind, "line");
    EXPECT_EQ(placed.Color, "#ff123456");
    // The width is already part of the outline; keeping 2 here would thicken the band a second
    // time.
    EXPECT_EQ(placed.StrokeWidth, 0);
    // With no paper outline the stroke's outline is kept as it is: a 20 × 2 pt band.
    const RasterImage raster = DrawAt(*page, 30, 20, 1);
    // The shift leaves the top byte, the opacity. Rows 4 and 5 are fully covered by the band,
    // while rows 2 and 7 lie outside it.
    EXPECT_EQ(At(raster, 10, 4) >> 24, 0xffu);
    EXPECT_EQ(At(raster, 10, 5) >> 24, 0xffu);
    EXPECT_EQ(At(raster, 10, 7), Clear);
    EXPECT_EQ(At(raster, 10, 2), Clear);
}

// A picture is placed by moving its centre and then setting X and Y back by half of W and H. The
// turn goes into Angle and the mirroring into MirrorX, so W and H change with the scale alone.
TEST(SceneComposer, PlacedPicturesTakeTheTurnMirrorAndPaperClip)
{
    Tamsel::OperationBudget budget;
    auto picture = GreenPicture();
    SceneParts parts;
    parts.WidthPt = 20;
    parts.HeightPt = 10;
    parts.PaperSvg = RectSvg(0, 0, 20, 10);
    Tamsel::SceneImage image = Placed("picture", picture, 0, 0, 10, 5);
    image.Angle = 30;
    // A triangle unlike the paper, so the test can tell whether the picture's own clip was
    // replaced.
    image.ClipSvg = "M0 0L1 0L1 1Z";
    parts.Images = {image};
    parts.Order = {"picture"};
    auto label = MakeScene(std::move(parts));

    SceneComposer composer(100, 100, false, budget);
    composer.Append(*label, "p", 1, 50, 50, 1, false);
    composer.Append(*label, "m", 2, 50, 50, 0, true);
    auto page = composer.Complete("page");
    ASSERT_EQ(page->Images().size(), 2u);

    // The picture's centre (5, 2.5) is 5 pt left of and 2.5 pt above the label's centre; a quarter
    // turn brings it to (52.5, 45).
    const Tamsel::SceneImage& turned = page->Images()[0];
    EXPECT_EQ(turned.ElementId, "p/picture");
    // Page and label point to the same asset; placing does not copy the pixels.
    EXPECT_EQ(turned.Asset, picture);
    // 52.5 - 10 / 2 = 47.5 across and 45 - 5 / 2 = 42.5 down.
    EXPECT_FLOAT_EQ(turned.X, 47.5f);
    EXPECT_FLOAT_EQ(turned.Y, 42.5f);
    EXPECT_FLOAT_EQ(turned.W, 10);
    EXPECT_FLOAT_EQ(turned.H, 5);
    // The picture's own 30 degrees plus 90 for the quarter turn.
    EXPECT_FLOAT_EQ(turned.Angle, 120);
    EXPECT_FALSE(turned.MirrorX);
    // The label's own paper, turned, replaces the picture's clip.
    EXPECT_EQ(turned.ClipSvg, "M55 40L55 60L45 60L45 40Z");
    // Held is checked before Clip is called, so the outline it finds cannot come from that call.
    EXPECT_NE(turned.ClipOutline.Held(), nullptr) << "the composer keeps the clip's outline";
    EXPECT_EQ(*turned.Clip(), Orvane::Rendering::Geometry::ReadSvgPathData(*turned.ClipSvg));

    // Mirrored and doubled: the centre goes to (60, 45), the angle turns the other way.
    const Tamsel::SceneImage& mirrored = page->Images()[1];
    // The offset (-5, -2.5) is mirrored to (5, -2.5) and doubled to (10, -5), giving the centre
    // (60, 45). Half of the doubled 20 × 10 size is then taken off.
    EXPECT_FLOAT_EQ(mirrored.X, 50);
    EXPECT_FLOAT_EQ(mirrored.Y, 40);
    EXPECT_FLOAT_EQ(mirrored.W, 20);
    EXPECT_FLOAT_EQ(mirrored.H, 10);
    EXPECT_FLOAT_EQ(mirrored.Angle, -30);
    EXPECT_TRUE(mirrored.MirrorX);
}

// Layers are drawn in the sequence of the calls. The third constructor argument asks for the
// sheet's own paper, which comes first in both order and paths.
TEST(SceneComposer, AddsPaperCutBordersAndFramesInTheirOwnLayers)
{
    Tamsel::OperationBudget budget;
    auto label = QuarterLabel();
    SceneComposer composer(100, 50, true, budget);
    composer.BeginCutBorders();
    composer.AddCutBorder(10, 20, 30, 15);
    composer.AddCutBorder(40, 20, 30, 15);
    // The label covers x 15..35 and y 22.5..32.5, inside the first cell of 10..40 by 20..35.
    composer.Append(*label, "a", 1, 25, 27.5, 0, false);
    // Frames need no Begin call, and the two of them share one "$frames" entry in the order.
    composer.AddFrame(10, 20, 30, 15, 0.75);
    composer.AddFrame(40, 20, 30, 15, 0.75);
    // A second call lists "$cut-lines" again after the labels and frames, but adds no paths, so
    // the borders are drawn both below and above them.
    composer.BeginCutBorders();
    auto page = composer.Complete("digest|sheet");

    EXPECT_EQ(page->Digest(), "digest|sheet");
    EXPECT_EQ(page->WidthPt(), 100);
    EXPECT_EQ(page->HeightPt(), 50);
    EXPECT_FALSE(page->PaperSvg().has_value());
    EXPECT_EQ(page->InkBoxes(), nullptr);
    EXPECT_TRUE(page->Glyphs()->empty());
    EXPECT_TRUE(page->Codes()->empty());
    EXPECT_EQ(OrderOf(*page),
        (std::vector<std::string> {"$sheet-paper", "$cut-lines", "a/red", "a/blue", "$frames", "$cut-lines"}));

    const std::vector<Tamsel::ScenePath>& paths = *page->Paths();
    // One sheet paper, two cut borders, two label paths and two frames.
    ASSERT_EQ(paths.size(), 7u);
    EXPECT_EQ(paths[0], (Tamsel::ScenePath {"$sheet-paper", "sheet-paper", "M0 0L100 0L100 50L0 50Z", 0,
                            "#ffffffff", false}));
    // Inset 0.2 pt in single precision: 20.2f + float(15 - 0.4) is 34.800003 as a float.
    EXPECT_EQ(paths[1], (Tamsel::ScenePath {"$cut-lines", "cut-lines",
                            "M10.199999809 20.200000763L39.799999237 20.200000763L39.799999237 34.800003052"
                            "L10.199999809 34.800003052Z",
                            0.4f, "#ff8c8c8c", false}));
    EXPECT_EQ(paths[2].ElementId, "$cut-lines");
    EXPECT_EQ(paths[3].ElementId, "a/red");
    // A frame is not inset: its 0.75 pt line is centred on the given rectangle.
    EXPECT_EQ(paths[5],
        (Tamsel::ScenePath {"$frames", "frame", "M10 20L40 20L40 35L10 35Z", 0.75f, "#ff000000", false}));
    EXPECT_EQ(paths[6].ElementId, "$frames");

    const RasterImage raster = DrawAt(*page, 100, 50, 1);
    EXPECT_EQ(At(raster, 90, 5), White);
    EXPECT_EQ(At(raster, 17, 24), Red);
}

// Follows the count through three ways a composer can end: disposed, destroyed without Dispose,
// and completed. In the first two the composer returns its references; in the third they belong to
// the page.
TEST(SceneComposer, PictureReferencesPassToThePageOrAreGivenBackOnce)
{
    Tamsel::OperationBudget budget;
    auto picture = GreenPicture();
    auto label = QuarterLabel(picture->Retain());
    // One reference for the test and one for the label.
    ASSERT_EQ(picture->References(), 2);

    {
        SceneComposer composer(100, 100, false, budget);
        composer.Append(*label, "0", 1, 30, 30, 0, false);
        composer.Append(*label, "1", 1, 70, 70, 0, false);
        // Each placement takes a reference of its own, even for the same picture: 2 + 2 = 4.
        EXPECT_EQ(picture->References(), 4);
        composer.Dispose();
        EXPECT_EQ(picture->References(), 2);
        // Neither a repeated Dispose nor the destructor after it may give the references back
        // again; the count would fall below the two still in use.
        composer.Dispose();
        EXPECT_EQ(picture->References(), 2);
    }
    EXPECT_EQ(picture->References(), 2);

    {
        SceneComposer composer(100, 100, false, budget);
        composer.Append(*label, "0", 1, 30, 30, 0, false);
    }
    EXPECT_EQ(picture->References(), 2) << "a composer destroyed undisposed gives its references back";

    // Declared outside the block so that the page outlives the composer that made it.
    std::unique_ptr<Tamsel::Scene> page;
    {
        SceneComposer composer(100, 100, false, budget);
        composer.Append(*label, "0", 1, 30, 30, 0, false);
        composer.Append(*label, "1", 1, 70, 70, 0, false);
        page = composer.Complete("page");
        // After Complete there is nothing left for Dispose to return; giving back here would take
        // the pictures from the page.
        composer.Dispose();
    }
    // The label may go: the page holds its own references.
    label.reset();
    // One for the test and two for the page's placements; the label's own is gone.
    EXPECT_EQ(picture->References(), 3);
    // The second label covers x 60..80 and y 65..75, so its green quarter holds the pixel (75,
    // 66).
    EXPECT_EQ(At(DrawAt(*page, 100, 100, 1), 75, 66), Green);
    page->Dispose();
    EXPECT_EQ(picture->References(), 1);
}

TEST(SceneComposer, HiddenPicturesAreLeftOut)
{
    Tamsel::OperationBudget budget;
    auto picture = GreenPicture();
    SceneParts parts;
    parts.WidthPt = 20;
    parts.HeightPt = 10;
    Tamsel::SceneImage hidden = Placed("picture", picture->Retain(), 0, 0, 10, 5);
    hidden.Hidden = true;
    parts.Images = {hidden};
    parts.Order = {"picture"};
    auto label = MakeScene(std::move(parts));

    SceneComposer composer(100, 100, false, budget);
    composer.Append(*label, "p", 1, 50, 50, 0, false);
    // The test's and the label's references are the only ones: a hidden picture is passed over
    // without taking one.
    EXPECT_EQ(picture->References(), 2);
    auto page = composer.Complete("page");
    EXPECT_TRUE(page->Images().empty());
    // The id stays in the order although nothing on the page answers to it.
    EXPECT_EQ(OrderOf(*page), (std::vector<std::string> {"p/picture"}));
}

// Complete and Dispose both close the composer, and every operation in the table must then fail
// with the same message.
TEST(SceneComposer, IsUsedOnce)
{
    Tamsel::OperationBudget budget;
    auto label = QuarterLabel();
    const std::vector<std::pair<const char*, std::function<void(SceneComposer&)>>> operations = {
        {"AccountSource", [&](SceneComposer& composer) { composer.AccountSource(*label); }},
        {"Append", [&](SceneComposer& composer) { composer.Append(*label, "p", 1, 0, 0, 0, false); }},
        {"BeginCutBorders", [](SceneComposer& composer) { composer.BeginCutBorders(); }},
        {"AddCutBorder", [](SceneComposer& composer) { composer.AddCutBorder(0, 0, 10, 10); }},
        {"AddFrame", [](SceneComposer& composer) { composer.AddFrame(0, 0, 10, 10, 1); }},
        {"Complete", [](SceneComposer& composer) { composer.Complete("again"); }},
    };
    for (const bool completed : {true, false}) {
        SceneComposer composer(100, 100, true, budget);
        if (completed) {
            composer.Complete("page");
        } else {
            composer.Dispose();
        }
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(std::string(name) + (completed ? " after Complete" : " after Dispose"));
            try {
                operation(composer);
                ADD_FAILURE() << "no failure";
            } catch (const Tamsel::InvalidOperationError& failure) {
                EXPECT_STREQ(failure.what(), "SceneComposer is already completed or disposed");
            }
        }
        // Dispose stays allowed in either state, unlike the operations above.
        composer.Dispose();
    }
}

// AccountSource charges for a label's content without placing it. The paper outline has no term in
// the sum, so it is not charged here, and a composer without sheet paper charges nothing on
// creation.
TEST(SceneComposer, ChargesTheBudgetForWhatItKeeps)
{
    Tamsel::OperationBudget budget;
    auto label = QuarterLabel(GreenPicture());
    SceneComposer composer(100, 100, false, budget);
    composer.AccountSource(*label);
    // 4 bytes a character of each path's data plus 256, and 4 bytes a pixel of the picture.
    const std::int64_t expected = 4 * std::int64_t(RectSvg(0, 0, 10, 5).size() + RectSvg(15, 5, 30, 10).size())
        + 2 * 256 + 2 * 2 * 4;
    EXPECT_EQ(budget.Accounting().Reserved(), expected);
    EXPECT_TRUE(composer.Complete("page")->Paths()->empty()) << "accounting adds nothing";
}

TEST(SceneComposer, BudgetAndNumberFailuresPassThrough)
{
    auto label = QuarterLabel();
    {
        Tamsel::OperationBudget budget;
        // Leaves 100 bytes, less than the fixed 256 charged for a single path, so the label cannot
        // fit.
        budget.Reserve(Orvane::Core::OperationAccounting::Cap - 100);
        SceneComposer composer(100, 100, false, budget);
        try {
            composer.AccountSource(*label);
            ADD_FAILURE() << "AccountSource passed the cap";
        } catch (const Tamsel::TamselError& failure) {
            EXPECT_EQ(failure.Code(), "OPERATION_STAGING_CAP");
        }
        // The same composer is used again on purpose: a refused charge does not close it, so
        // Append meets the cap as well and not the error for a finished composer.
        try {
            composer.Append(*label, "p", 1, 50, 50, 0, false);
            ADD_FAILURE() << "Append passed the cap";
        } catch (const Tamsel::TamselError& failure) {
            EXPECT_EQ(failure.Code(), "OPERATION_STAGING_CAP");
        }
    }
    // Single precision ends near 3.4e38. 1e39 is already beyond it, while 1e38 is not and passes
    // the limit only once multiplied by the label's size.
    const std::vector<std::pair<const char*, std::function<void(SceneComposer&)>>> beyondSingle = {
        {"Append", [&](SceneComposer& composer) { composer.Append(*label, "p", 1, 1e39, 50, 0, false); }},
        {"Append scaled", [&](SceneComposer& composer) { composer.Append(*label, "p", 1e38, 50, 50, 0, false); }},
        {"AddCutBorder", [](SceneComposer& composer) { composer.AddCutBorder(0, 0, 1e39, 10); }},
        {"AddFrame", [](SceneComposer& composer) { composer.AddFrame(-1e39, 0, 10, 10, 1); }},
    };
    for (const auto& [name, operation] : beyondSingle) {
        SCOPED_TRACE(name);
        Tamsel::OperationBudget budget;
        SceneComposer composer(100, 100, false, budget);
        try {
            operation(composer);
            ADD_FAILURE() << "no failure";
        } catch (const Tamsel::TamselError& failure) {
            EXPECT_EQ(failure.Code(), "RENDER_NUMBER_RANGE");
        }
    }
    Tamsel::OperationBudget budget;
    // The page size is checked on construction, so no composer comes into being.
    EXPECT_THROW(SceneComposer(1e39, 10, true, budget), Tamsel::TamselError);
}

TEST(SceneComposer, FailureInsideAppendKeepsWhatCameBeforeForDispose)
{
    Tamsel::OperationBudget budget;
    auto picture = GreenPicture();
    SceneParts parts;
    parts.WidthPt = 20;
    parts.HeightPt = 10;
    parts.Images = {Placed("picture", picture->Retain(), 0, 0, 10, 5)};
    parts.Paths = {Fill("broken", "M0 0 nonsense")};
    // The picture stands before the broken path, so its reference has been taken by the time the
    // path fails.
    parts.Order = {"picture", "broken"};
    auto label = MakeScene(std::move(parts));

    SceneComposer composer(100, 100, false, budget);
    try {
        composer.Append(*label, "p", 1, 50, 50, 0, false);
        ADD_FAILURE() << "broken path data was placed";
    } catch (const Tamsel::InvalidDataError& failure) {
        // Broken path data is reported as InvalidDataError with a Russian message, "Invalid scene
        // outline", and not as an error with a code.
        EXPECT_STREQ(failure.what(), "Некорректный контур сцены");
    }
    // The composer keeps the reference of the half-placed label, 2 + 1 = 3, until Dispose returns
    // it. Append does not undo its work on failure.
    EXPECT_EQ(picture->References(), 3);
    composer.Dispose();
    EXPECT_EQ(picture->References(), 2);
}

// The label still points to the asset object after its last reference is returned, so Append has
// to notice the freed state itself instead of placing the picture.
TEST(SceneComposer, ARetiredPictureCannotBePlaced)
{
    Tamsel::OperationBudget budget;
    auto picture = GreenPicture();
    auto label = QuarterLabel(picture);
    // The label's reference given back behind its back: the picture is freed.
    picture->Dispose();
    SceneComposer composer(100, 100, false, budget);
    EXPECT_THROW(composer.Append(*label, "p", 1, 50, 50, 0, false), Tamsel::ObjectDisposedError);
    // Dispose must also work after an Append that failed on the picture.
    composer.Dispose();
}

}
