// Sheet pages with every label built by the application's scene builder under one shared budget.
#include "../rendering/SceneDrawingTestScenes.h"
#include "BarcodePreflightTestSupport.h"

#include "appcore/scenes/SceneBuilder.h"
#include "appcore/sheets/SheetRendering.h"
#include "core/budgets/OperationAccounting.h"
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "print/sheets/SheetSceneBuilder.h"
#include "rendering/scene/model/OperationBudget.h"
#include "sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace PreflightTests;
using Orvane::Core::PointsPerMM;
using Orvane::SheetComposition::SheetLayout;
using SceneDrawingTestScenes::At;
using SceneDrawingTestScenes::DrawAt;
using Tamsel::SheetRendering;

constexpr double PixelPerMM = 1 / PointsPerMM;
constexpr std::uint32_t Black = 0xff000000;
constexpr std::uint32_t White = 0xffffffff;

// The 100 × 60 mm label with its left half filled black.
Json HalfBlackLabel()
{
    Json box = Element(1, "rectangle", "Левая половина", 0, 0, 50, 60);
    box["fill"] = Json {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 1}};
    box["strokeEnabled"] = false;
    return Label({box});
}

// One cell of the given size in a 10 mm margin, the label placed in it.
Json Sheet(double cellWidth, double cellHeight, const Json& document)
{
    Json format = SheetLayout::Default();
    format["pageWidthMM"] = cellWidth + 20;
    format["pageHeightMM"] = cellHeight + 20;
    format["cellWidthMM"] = cellWidth;
    format["cellHeightMM"] = cellHeight;
    format["columns"] = 1;
    format["rows"] = 1;
    for (const char* margin : {"marginLeftMM", "marginRightMM", "marginTopMM", "marginBottomMM"}) {
        format[margin] = 10;
    }
    Json sheet = SheetLayout::Empty(format);
    sheet["placements"]["0"] = Json {{"id", "label"}, {"document", document}};
    return sheet;
}

class SheetRenderingTest : public testing::Test {
protected:
    Tamsel::TextShaper shaper;
};

TEST_F(SheetRenderingTest, LabelsAreBuiltAndPlacedInTheirCells)
{
    // Upright in a cell of its own size: the black half on the left, the label's white paper right.
    const auto upright = SheetRendering::Build(Sheet(100, 60, HalfBlackLabel()), &shaper, false);
    const auto uprightRaster = DrawAt(*upright, 120, 80, PixelPerMM);
    EXPECT_EQ(At(uprightRaster, 20, 40), Black);
    EXPECT_EQ(At(uprightRaster, 100, 40), White);
    EXPECT_EQ(At(uprightRaster, 5, 5) >> 24, 0u) << "no sheet paper was asked for";

    // A portrait cell turns it a quarter clockwise: the black half comes to the top.
    const auto turned = SheetRendering::Build(Sheet(60, 100, HalfBlackLabel()), &shaper, true);
    const auto turnedRaster = DrawAt(*turned, 80, 120, PixelPerMM);
    EXPECT_EQ(At(turnedRaster, 40, 20), Black);
    EXPECT_EQ(At(turnedRaster, 40, 100), White);
    EXPECT_EQ(At(turnedRaster, 5, 5), White) << "the sheet paper";
}

TEST_F(SheetRenderingTest, ALabelThatCannotBeBuiltFailsThePage)
{
    Json broken = HalfBlackLabel();
    broken["elements"][0]["widthMM"] = "wide";
    EXPECT_THROW(SheetRendering::Build(Sheet(100, 60, broken), &shaper, true), Tamsel::TamselError);

    Json sheet = Sheet(100, 60, HalfBlackLabel());
    sheet["placements"]["first"] = sheet["placements"]["0"];
    EXPECT_THROW(SheetRendering::Build(sheet, &shaper, true), std::invalid_argument);
}

TEST_F(SheetRenderingTest, ThePageSharesOneBudget)
{
    const Json sheet = Sheet(100, 60, HalfBlackLabel());
    Tamsel::OperationBudget shared;
    SheetRendering::Build(sheet, &shaper, true, &shared);

    // The same page from a label built under a budget of its own charges only the placing.
    const auto label = Tamsel::SceneBuilder::Build(Shared(HalfBlackLabel()), &shaper);
    Tamsel::OperationBudget placingOnly;
    Orvane::Print::SheetSceneBuilder::Build(
        sheet, [&label](const Json&) { return label->Retain(); }, placingOnly, true);
    EXPECT_GT(placingOnly.Accounting().Reserved(), 0);
    EXPECT_GT(shared.Accounting().Reserved(), placingOnly.Accounting().Reserved())
        << "the label's construction charges the page's budget too";

    Tamsel::OperationBudget spent;
    spent.Reserve(Orvane::Core::OperationAccounting::Cap - 1024);
    try {
        SheetRendering::Build(Sheet(100, 60, HalfBlackLabel()), &shaper, true, &spent);
        FAIL() << "a spent budget must refuse the page";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "OPERATION_STAGING_CAP");
    }

    // Without a budget the page makes its own.
    EXPECT_NE(SheetRendering::Build(Sheet(100, 60, HalfBlackLabel()), &shaper, true), nullptr);
}

}
