// Print plans of real label documents through the application's scene builder for printing.
#include "BarcodePreflightTestSupport.h"

#include "appcore/plans/PrintSourcePlan.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/services/TamselError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PreflightTests;
using Tamsel::PrintSourcePlan;
using Tamsel::SceneBuilder;
using testing::ElementsAre;

// Plans pages from label documents built to a chosen size in millimetres and compares them with
// scenes built separately from the same documents. PrintSourcePlan::Build receives the sources and
// a scene function; it turns each source into as many pages as it has copies and notes which
// source each page came from. A label whose scene cannot be built makes the whole plan fail.
DocumentPtr SizedLabel(double widthMM, double heightMM, std::vector<Json> elements)
{
    Json document = Label(std::move(elements));
    document["ziver"]["widthMM"] = widthMM;
    document["ziver"]["heightMM"] = heightMM;
    return Shared(std::move(document));
}

class PrintSourcePlanLabelsTest : public testing::Test {
protected:
    PrintSourcePlanLabelsTest() { DataHome(); }

    PrintSourcePlan::SceneFunction PrintScenes()
    {
        // The function holds a pointer to this fixture and its shaper, so it may be used only
        // while the test is running.
        return [this](const DocumentPtr& document) { return SceneBuilder::BuildForPrint(document, &shaper); };
    }

    Tamsel::TextShaper shaper;
};

TEST_F(PrintSourcePlanLabelsTest, PagesCarryTheSizeAndDigestOfEachLabelsPrintScene)
{
    const DocumentPtr narrow = SizedLabel(58, 40, {Code128(1, 2, 2), Text(2, "Имя", "Молоко 3,2 %", 2, 20, 50, 8)});
    const DocumentPtr wide = SizedLabel(100, 60, {Text(1, "Имя", "Кефир", 5, 5, 60, 10)});
    const std::vector<PrintSourcePlan::Source> sources = {
        {.Document = narrow, .Tag = "row 1", .Copies = 2},
        {.Document = wide, .Tag = "row 2", .Copies = 1},
    };

    const Tamsel::PreparedSourcePrint prepared = PrintSourcePlan::Build(sources, PrintScenes(), {}, {});

    // The expected digests come from the same builder and shaper as the plan's, so they differ
    // only if the plan mixes up its labels.
    const std::string narrowDigest = SceneBuilder::BuildForPrint(narrow, &shaper)->Digest();
    const std::string wideDigest = SceneBuilder::BuildForPrint(wide, &shaper)->Digest();
    // With equal digests, swapped pages would go unnoticed.
    ASSERT_NE(narrowDigest, wideDigest);
    const auto& pages = *prepared.Plan.Pages;
    // Two copies of the first label and one of the second.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NEAR(pages[0].WidthMM, 58, 1e-9);
    EXPECT_NEAR(pages[0].HeightMM, 40, 1e-9);
    EXPECT_EQ(pages[0].SceneDigest, narrowDigest);
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_NEAR(pages[2].WidthMM, 100, 1e-9);
    EXPECT_NEAR(pages[2].HeightMM, 60, 1e-9);
    EXPECT_EQ(pages[2].SceneDigest, wideDigest);
    EXPECT_THAT(*prepared.SourceIndices, ElementsAre(0, 0, 1));
}

TEST_F(PrintSourcePlanLabelsTest, LabelThatCannotPrintItsBarcodeFailsThePlan)
{
    Json broken = Barcode(1, "code128C", "1234", 2, 2, 0.5);
    // Code 128 set C encodes digits in pairs, so three digits cannot be encoded.
    broken["barcodeValue"] = "123";
    const std::vector<PrintSourcePlan::Source> sources = {
        {.Document = SizedLabel(58, 40, {Text(1, "Имя", "Молоко", 2, 2, 50, 8)}), .Tag = "row 1", .Copies = 1},
        {.Document = SizedLabel(58, 40, {broken}), .Tag = "row 2", .Copies = 1},
    };
    try {
        PrintSourcePlan::Build(sources, PrintScenes(), {}, {});
        FAIL() << "planned a label without its barcode";
    } catch (const Tamsel::TamselError& error) {
        // rfind from position 0 tests the prefix only, leaving the exact barcode error open.
        EXPECT_EQ(error.Code().rfind("BARCODE_", 0), 0u) << error.Code();
    }
}

}
