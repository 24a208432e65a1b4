// Sheet page scenes: where placed labels land and how they turn, the page's layers, failures and disposal.
#include "../rendering/SceneComposerTestScenes.h"
#include "CappedBudget.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "print/sheets/PlacementKey.h"
#include "print/sheets/SheetSceneBuilder.h"
#include "rendering/scene/model/OperationBudget.h"
#include "sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Core::PointsPerMM;
using Orvane::Print::SheetSceneBuilder;
using Orvane::SheetComposition::SheetLayout;
using namespace SceneComposerTestScenes;

// Pixels per point that draw one pixel per millimetre.
constexpr double PixelPerMM = 1 / PointsPerMM;

float Pt(double mm) { return static_cast<float>(mm * PointsPerMM); }

// A 58 × 40 mm label: red top-left quarter, blue bottom-right quarter, and `picture` (when given)
// over the top-right quarter, so its references show whether the builder disposes its scenes.
std::unique_ptr<Tamsel::Scene> Label(std::shared_ptr<Tamsel::RasterAsset> picture = nullptr)
{
    SceneParts parts;
    parts.WidthPt = Pt(58);
    parts.HeightPt = Pt(40);
    parts.PaperSvg = RectSvg(0, 0, Pt(58), Pt(40));
    parts.Paths = {
        Fill("red", RectSvg(0, 0, Pt(29), Pt(20)), "#ffff0000"),
        Fill("blue", RectSvg(Pt(29), Pt(20), Pt(58), Pt(40)), "#ff0000ff"),
    };
    parts.Order = {"red", "blue"};
    if (picture) {
        parts.Images.push_back(Placed("picture", std::move(picture), Pt(29), 0, Pt(29), Pt(20)));
        parts.Order.push_back("picture");
    }
    return MakeScene(std::move(parts));
}

// One page of cells in a 10 mm margin.
Json Sheet(double cellWidth, double cellHeight, int columns = 1, int rows = 1)
{
    Json format = SheetLayout::Default();
    format["pageWidthMM"] = cellWidth * columns + 20;
    format["pageHeightMM"] = cellHeight * rows + 20;
    format["cellWidthMM"] = cellWidth;
    format["cellHeightMM"] = cellHeight;
    format["columns"] = columns;
    format["rows"] = rows;
    for (const char* margin : {"marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM"}) {
        format[margin] = 10;
    }
    return SheetLayout::Empty(format);
}

Json Placement(const std::string& id, Json extra = Json::object())
{
    Json placement = {{"id", id}, {"document", {{"label", id}}}};
    placement.update(extra);
    return placement;
}

SheetSceneBuilder::LabelSceneFunction Labels()
{
    return [](const Json&) { return Label(); };
}

std::unique_ptr<Tamsel::Scene> Build(const Json& sheet, bool withPaper = false)
{
    Tamsel::OperationBudget budget;
    return SheetSceneBuilder::Build(sheet, Labels(), budget, withPaper);
}

// One label in one cell, drawn at a pixel a millimetre: a pixel that must be red, one that must be
// blue and one the label leaves empty.
struct CellCase {
    const char* name;
    double cellWidth, cellHeight;
    Json placement;
    int redX, redY, blueX, blueY, clearX, clearY;
};

TEST(SheetSceneBuilder, PlacesEachLabelInItsCellTurnedAndScaled)
{
    const std::vector<CellCase> cases = {
        // Turned fit 1 beats the upright 0.69: a quarter clockwise, red to the top right.
        {"automatic turn in 40 × 58", 40, 58,
            {{"manualRotationQuarterTurns", nullptr}, {"resolvedRotationQuarterTurns", nullptr}}, 45, 15, 15, 60,
            15, 15},
        // Both fits are 60/58 within the tolerance: upright, filling the width (y 19.3 .. 60.7).
        {"upright in 60 × 60", 60, 60, Json::object(), 15, 25, 65, 55, 65, 25},
        // The stored source size decides the automatic turn: a portrait source is not turned.
        {"source size from the placement", 40, 58, {{"sourceWidthMM", 40}, {"sourceHeightMM", 58}}, 15, 30, 45, 50,
            45, 30},
        {"resolved turn replaces the automatic", 60, 60, {{"resolvedRotationQuarterTurns", 1}}, 55, 15, 25, 65, 25,
            15},
        // The manual turn wins; the box is the cell unexchanged.
        {"manual over resolved", 60, 60, {{"manualRotationQuarterTurns", 2}, {"resolvedRotationQuarterTurns", 1}},
            65, 55, 15, 25, 15, 55},
        // Truncated: 5.9 is five quarters, one turn.
        {"fractional manual turn", 60, 60, {{"manualRotationQuarterTurns", 5.9}}, 55, 15, 25, 65, 25, 15},
        // Half size whatever the cell: x 25.5 .. 54.5, y 30 .. 50.
        {"content scale", 60, 60, {{"contentScale", 0.5}}, 30, 35, 50, 45, 20, 35},
    };
    for (const CellCase& row : cases) {
        SCOPED_TRACE(row.name);
        Json sheet = Sheet(row.cellWidth, row.cellHeight);
        sheet["placements"]["0"] = Placement("p", row.placement);
        const auto page = Build(sheet);
        EXPECT_FLOAT_EQ(page->WidthPt(), (row.cellWidth + 20) * PointsPerMM);
        EXPECT_FLOAT_EQ(page->HeightPt(), (row.cellHeight + 20) * PointsPerMM);
        const int width = static_cast<int>(row.cellWidth) + 20;
        const int height = static_cast<int>(row.cellHeight) + 20;
        const RasterImage raster = DrawAt(*page, width, height, PixelPerMM);
        EXPECT_EQ(At(raster, row.redX, row.redY), Red);
        EXPECT_EQ(At(raster, row.blueX, row.blueY), Blue);
        EXPECT_EQ(At(raster, row.clearX, row.clearY), Clear);
    }
}

TEST(SheetSceneBuilder, KeysNameCellsAndIdsPrefixTheLabelsElements)
{
    // The default format: A4, 3 × 7 cells of 58 × 40 mm from (18, 8.5).
    Json sheet = SheetLayout::Empty();
    sheet["placements"][" +4 "] = Placement("second");
    sheet["placements"]["0"] = Placement("first");
    const auto page = Build(sheet, true);

    EXPECT_EQ(*page->Order(), (std::vector<std::string> {"$sheet-paper", "second/red", "second/blue", "first/red",
                                  "first/blue"}));
    EXPECT_EQ(page->Digest(), Orvane::Core::ValueRules::Digest(sheet));
    const RasterImage raster = DrawAt(*page, 210, 297, PixelPerMM);
    // Cell 4 is x 76 .. 134, y 48.5 .. 88.5; cell 0 is x 18 .. 76, y 8.5 .. 48.5.
    EXPECT_EQ(At(raster, 80, 52), Red);
    EXPECT_EQ(At(raster, 130, 85), Blue);
    EXPECT_EQ(At(raster, 20, 10), Red);
    EXPECT_EQ(At(raster, 72, 45), Blue);
    EXPECT_EQ(At(raster, 72, 10), White) << "the label leaves its paper to the sheet";
    EXPECT_EQ(At(raster, 150, 200), White);
}

TEST(SheetSceneBuilder, PaperFlagAndCutBorders)
{
    Json sheet = Sheet(40, 30, 2, 3);
    EXPECT_EQ(At(DrawAt(*Build(sheet, false), 100, 110, PixelPerMM), 5, 5), Clear);
    EXPECT_EQ(At(DrawAt(*Build(sheet, true), 100, 110, PixelPerMM), 5, 5), White);
    EXPECT_TRUE(Build(sheet)->Paths()->empty());

    // Every cell gets its border even without placements, inset 0.2 pt and stroked grey.
    sheet["printsCutBorder"] = true;
    const auto page = Build(sheet);
    ASSERT_EQ(page->Paths()->size(), 6u);
    const RasterImage raster = DrawAt(*page, 400, 440, 4 * PixelPerMM);
    // The border between cells 0 and 1 runs along x = 50 mm, pixel 200 at 4 pixels a millimetre.
    EXPECT_NE(At(raster, 199, 100) | At(raster, 200, 100), Clear);
    EXPECT_EQ(At(raster, 190, 100), Clear);
    // The horizontal border below the first row, y = 40 mm.
    EXPECT_NE(At(raster, 100, 159) | At(raster, 100, 160), Clear);
}

TEST(SheetSceneBuilder, EveryLabelSceneIsDisposedOnSuccessAndFailure)
{
    auto picture = GreenPicture();
    int built = 0;
    const auto labels = [&](const Json& document) {
        ++built;
        if (document.contains("fail")) {
            throw Tamsel::TamselError("TEXT_NONFIT", "label");
        }
        return Label(picture->Retain());
    };

    Json sheet = Sheet(58, 40, 3, 1);
    sheet["placements"]["0"] = Placement("a");
    sheet["placements"]["1"] = Placement("b");
    {
        Tamsel::OperationBudget budget;
        auto page = SheetSceneBuilder::Build(sheet, labels, budget, false);
        EXPECT_EQ(built, 2);
        EXPECT_EQ(picture->References(), 3) << "only the page holds the picture";
        EXPECT_EQ(At(DrawAt(*page, 194, 60, PixelPerMM), 125, 12), Green);
        EXPECT_GT(budget.Accounting().Reserved(), 0);
    }
    EXPECT_EQ(picture->References(), 1);

    struct FailureCase {
        const char* name;
        const char* key;
        Json placement;
    };
    const std::vector<FailureCase> failures = {
        {"label scene fails", "2", {{"id", "c"}, {"document", {{"fail", true}}}}},
        {"key not an integer", "2.0", Placement("c")},
        {"key outside the sheet", "-1", Placement("c")},
        {"content scale not a number", "2", Placement("c", {{"contentScale", "1"}})},
        {"no document", "2", {{"id", "c"}}},
    };
    for (const FailureCase& row : failures) {
        SCOPED_TRACE(row.name);
        Json failing = sheet;
        failing["placements"][row.key] = row.placement;
        Tamsel::OperationBudget budget;
        EXPECT_ANY_THROW(SheetSceneBuilder::Build(failing, labels, budget, true));
        EXPECT_EQ(picture->References(), 1);
    }
}

TEST(SheetSceneBuilder, FailuresKeepTheirKind)
{
    Json sheet = Sheet(58, 40, 3, 1);
    Tamsel::OperationBudget budget;
    const auto failing = [](const Json&) -> std::unique_ptr<Tamsel::Scene> {
        throw Tamsel::TamselError("TEXT_NONFIT", "Текст");
    };
    sheet["placements"]["0"] = Placement("a");
    try {
        SheetSceneBuilder::Build(sheet, failing, budget, false);
        FAIL() << "the label's failure must reach the caller";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "TEXT_NONFIT");
        EXPECT_EQ(error.Field(), "Текст");
    }

    sheet["placements"]["0"] = Placement("a", {{"sourceWidthMM", "58"}});
    try {
        SheetSceneBuilder::Build(sheet, Labels(), budget, false);
        FAIL() << "a number field that is not a number fails";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "INVALID_NUMBER");
    }

    sheet["placements"] = Json::object({{"x", Placement("a")}});
    EXPECT_THROW(SheetSceneBuilder::Build(sheet, Labels(), budget, false), std::invalid_argument);
    sheet["placements"] = Json::object({{"3", Placement("a")}});
    EXPECT_THROW(SheetSceneBuilder::Build(sheet, Labels(), budget, false), Tamsel::InvalidDataError);
    sheet.erase("placements");
    EXPECT_ANY_THROW(SheetSceneBuilder::Build(sheet, Labels(), budget, false));
}

TEST(SheetSceneBuilder, AllLabelsOfAPageChargeOneBudget)
{
    auto picture = GreenPicture();
    const auto labels = [&](const Json&) { return Label(picture->Retain()); };
    Json sheet = Sheet(58, 40, 3, 1);
    sheet["placements"]["0"] = Placement("a");
    CappedBudget one(std::numeric_limits<std::int64_t>::max());
    SheetSceneBuilder::Build(sheet, labels, one, false);

    sheet["placements"]["1"] = Placement("b");
    sheet["placements"]["2"] = Placement("c");
    CappedBudget three(std::numeric_limits<std::int64_t>::max());
    SheetSceneBuilder::Build(sheet, labels, three, false);
    // Placed paths differ slightly in their text from cell to cell.
    EXPECT_GT(three.Total(), 2 * one.Total());

    // Room for two labels only: the third fails the page, and nothing stays referenced.
    CappedBudget two(2 * one.Total());
    try {
        SheetSceneBuilder::Build(sheet, labels, two, false);
        FAIL() << "the third label passes the cap";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "OPERATION_STAGING_CAP");
    }
    EXPECT_EQ(picture->References(), 1);
}

TEST(PlacementKey, ReadsIntegersWithSpaceAndSign)
{
    struct Row {
        const char* key;
        std::int32_t index;
    };
    for (const Row& row : std::vector<Row> {{"0", 0}, {"17", 17}, {" +4 ", 4}, {"\t12\r\n", 12}, {"-0", 0},
             {"007", 7}, {"-3", -3}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}}) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(Orvane::Print::PlacementKey::Parse(row.key), row.index);
    }
    for (const char* key : {"", " ", "+", "-", "1.0", "1e2", "0x1", "1 2", "+-1", "١", "a"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(Orvane::Print::PlacementKey::Parse(key), std::invalid_argument);
    }
    for (const char* key : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(Orvane::Print::PlacementKey::Parse(key), std::out_of_range);
    }
}

}
