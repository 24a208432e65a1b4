// Which pages of a composition are output, whether they hold anything, and the captured copies
// with their staging limit.
#include "../sheet/CompositionTestSupport.h"

#include "core/text/GuidText.h"
#include "print/sheets/SheetOutputPolicy.h"
#include "sheet/SheetLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace SheetTests;
using Orvane::Print::SheetOutputPolicy;
using Orvane::SheetComposition::SheetLayout;
using testing::ElementsAre;

// Runs SheetOutputPolicy against a composition of four pages, built anew for each test. Pages 1
// and 3 hold one label each and pages 0 and 2 hold none, so the page number alone tells whether
// content is expected. Activate and SelectPages set the scope that Indices and HasPrintableContent
// use when their flag is false. PadFirstPageTo gives page 0 an exact text size, which takes
// CaptureSheets to its staging limit and one byte past it.
class SheetOutputPolicyTest : public testing::Test {
protected:
    SheetOutputPolicyTest()
    {
        // Four pages, labels placed on pages 1 and 3 only.
        composition.Edit([](Json& value, std::vector<std::string>& ids) {
            // Sheets and ids grow together, one of each per turn, so both lists stay the same
            // length whatever number of pages the composition starts with.
            while (ids.size() < 4) {
                value["sheets"].push_back(SheetLayout::Empty());
                ids.push_back(Orvane::Core::GuidText::New());
            }
            value["sheets"][1]["placements"]["0"] = PlacementOf(11);
            value["sheets"][3]["placements"]["2"] = PlacementOf(33);
        });
    }

    static Json PlacementOf(unsigned long long id)
    {
        return Json{{"id", Guid(id)}, {"sourceDocumentID", Guid(7)}, {"sourceName", "Молоко"},
            {"colorHex", "#008EFF"}, {"document", Label(58, 40, id)}, {"previewPNGBase64", ""}};
    }

    void SelectPages(const std::vector<std::size_t>& pages)
    {
        // The selection is replaced, not extended, and it holds page ids, so each index must name
        // an existing page.
        composition.SelectedPages().clear();
        for (const std::size_t page : pages) {
            composition.SelectedPages().insert(composition.PageIds()[page]);
        }
    }

    // Page 0 padded (inside its label's document, which the fake validator accepts) so that its
    // compact text is exactly `bytes` long.
    void PadFirstPageTo(std::size_t bytes)
    {
        composition.Edit([&](Json& value, std::vector<std::string>&) {
            Json& page = value["sheets"][0];
            // Placing the label afresh drops the padding of an earlier call, so a test can pad the
            // page twice.
            page["placements"]["1"] = PlacementOf(1);
            page["placements"]["1"]["document"]["padding"] = "";
            // Measured with the empty padding field already in place, so its name and quotes are
            // counted and each 'x' then adds exactly one byte. `bytes` must not be below this
            // size, because the subtraction is unsigned.
            const std::size_t size = Orvane::Core::CompactText(page).size();
            page["placements"]["1"]["document"]["padding"] = std::string(bytes - size, 'x');
        });
        ASSERT_EQ(Orvane::Core::CompactText(composition.Value()["sheets"][0]).size(), bytes);
    }

    Composition composition{FakeValidator};
};

TEST_F(SheetOutputPolicyTest, IndicesAreAllPagesOrTheScope)
{
    EXPECT_THAT(SheetOutputPolicy::Indices(composition, true), ElementsAre(0, 1, 2, 3));
    composition.Activate(2);
    EXPECT_THAT(SheetOutputPolicy::Indices(composition, false), ElementsAre(2)) << "the active page";
    // Given as 3, 0 to show that the result follows page order, not the order of selecting.
    SelectPages({3, 0});
    EXPECT_THAT(SheetOutputPolicy::Indices(composition, false), ElementsAre(0, 3)) << "selected, in page order";
    EXPECT_THAT(SheetOutputPolicy::Indices(composition, true), ElementsAre(0, 1, 2, 3));
}

TEST_F(SheetOutputPolicyTest, PrintableContentLooksOnlyAtTheOutputPages)
{
    composition.Activate(2);
    EXPECT_FALSE(SheetOutputPolicy::HasPrintableContent(composition, false)) << "other pages do not count";
    EXPECT_TRUE(SheetOutputPolicy::HasPrintableContent(composition, true));
    // Pages 0 and 2 are both empty; swapping 2 for 3 below brings in one label, which is enough.
    SelectPages({0, 2});
    EXPECT_FALSE(SheetOutputPolicy::HasPrintableContent(composition, false));
    SelectPages({0, 3});
    EXPECT_TRUE(SheetOutputPolicy::HasPrintableContent(composition, false));
}

TEST_F(SheetOutputPolicyTest, CapturedSheetsAreCopiesInIndexOrder)
{
    // Unlike Indices, the capture keeps the caller's order and repeats: 3, 1, 3 gives three
    // sheets, the first and last equal.
    const std::vector<Json> captured = SheetOutputPolicy::CaptureSheets(composition, {3, 1, 3});
    ASSERT_EQ(captured.size(), 3u);
    EXPECT_EQ(captured[0], composition.Value()["sheets"][3]);
    EXPECT_EQ(captured[1], composition.Value()["sheets"][1]);
    EXPECT_EQ(captured[2], captured[0]);

    composition.Edit([](Json& value, std::vector<std::string>&) { value["sheets"][3]["placements"] = Json::object(); });
    EXPECT_EQ(captured[0]["placements"]["2"]["id"], Guid(33)) << "later edits do not reach the captured copies";
}

TEST_F(SheetOutputPolicyTest, CaptureStagesFourBytesPerTextByteWithin64MiB)
{
    // 64 MiB of the 128 MiB cap are kept back, and each sheet stages 4 bytes per byte of its
    // text: two captures of a page of 8 MiB of text fill the rest exactly, one more byte fails.
    constexpr std::size_t EightMiB = 8 * 1024 * 1024;
    PadFirstPageTo(EightMiB);
    EXPECT_EQ(SheetOutputPolicy::CaptureSheets(composition, {0, 0}).size(), 2u);
    // Pages 0, 0 have just passed and use up the room, so even the small page 1 fails.
    EXPECT_EQ(CodedFailureOf([&] { SheetOutputPolicy::CaptureSheets(composition, {0, 0, 1}); }),
        Tamsel::TamselError("OPERATION_STAGING_CAP", "").what());

    // Two captures now stage 2 × 4 × (8 MiB + 1) bytes, which is 64 MiB and 8 bytes.
    PadFirstPageTo(EightMiB + 1);
    EXPECT_EQ(CodedFailureOf([&] { SheetOutputPolicy::CaptureSheets(composition, {0, 0}); }),
        Tamsel::TamselError("OPERATION_STAGING_CAP", "").what());
}

}
