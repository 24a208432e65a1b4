// Automatic placement: filling free cells page after page, variants, limits, yielding, cancelling
// and the check that nothing changed meanwhile.
#include "CompositionTestSupport.h"

#include "core/text/GuidText.h"
#include "sheet/SheetLayout.h"

#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace SheetTests;
using Orvane::Core::JsonEqual;
using Orvane::SheetComposition::AutomaticPlacement;
using Orvane::SheetComposition::PlacementProgress;
using Orvane::SheetComposition::SheetLayout;
using State = AutomaticPlacement::State;

// Each test asks for a number of copies per source through Copies(), runs the placement and
// compares the pages as Layout() reads them back. The composition uses FakeValidator, so the
// simple labels made by Label are enough. The expected cells rest on the default page of 21 cells,
// numbered 0 to 20.
class AutomaticPlacing : public testing::Test {
protected:
    // Returns the id of the new source, read from CurrentSource(), because adding a source also
    // makes it the current one. The running number goes into both the label and the name, so two
    // calls give two distinct sources even at the same size.
    std::string Add(double width = 58, double height = 40)
    {
        composition.AddSource(Label(width, height, documents + 1), "Метка " + std::to_string(documents + 1),
            std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        ++documents;
        return *composition.CurrentSource();
    }

    // Appends copies of the first page as it stands, with its format, placements and blocked
    // cells. Tests that need another format must therefore change page 0 before calling this.
    void GrowTo(std::size_t count)
    {
        composition.Edit([&](Json& value, std::vector<std::string>& ids) {
            // Pages and identities grow in the same step, since Edit refuses a composition whose
            // page count differs from its identity count.
            while (ids.size() < count) {
                value["sheets"].push_back(value["sheets"][0]);
                ids.push_back(Orvane::Core::GuidText::New());
            }
        });
    }

    // Runs to the end; "" when it completed, else the failure's message or "cancelled".
    std::string Run(bool existingPagesOnly = false, bool allowReduction = false)
    {
        // The empty braces are a stop token without a source, so a run started here cannot be
        // cancelled. Tests of cancelling call Automatic themselves.
        AutomaticPlacement run = composition.Automatic(existingPagesOnly, {}, progress, allowReduction);
        return Outcome(run);
    }

    // Takes a run that is fresh or already resumed a few times and drives it to its end with
    // Finish(). A failure is not thrown by Finish() but kept in the run.
    static std::string Outcome(AutomaticPlacement& run)
    {
        switch (run.Finish()) {
        case State::Completed:
            return "";
        case State::Cancelled:
            return "cancelled";
        default:
            try {
                // The stored exception has to be rethrown to get at its message; an exception_ptr
                // offers no other way to read it.
                std::rethrow_exception(run.Failure());
            } catch (const std::exception& error) {
                return error.what();
            }
        }
    }

    // Page → cell → source id of every placement.
    std::vector<std::map<std::int32_t, std::string>> Layout() const
    {
        // An empty page still gets its own empty map, so the index in the result is the page
        // index.
        std::vector<std::map<std::int32_t, std::string>> pages;
        const Json value = composition.Value();
        for (const Json& page : value["sheets"]) {
            auto& cells = pages.emplace_back();
            for (const auto& item : page["placements"].items()) {
                // The keys are turned from text into numbers, so the map orders cells 2, 10 and
                // not "10", "2".
                cells[std::stoi(item.key())] = item.value()["sourceDocumentID"];
            }
        }
        return pages;
    }

    // Both ends are included: Cells(0, 4, id) gives five cells.
    static std::map<std::int32_t, std::string> Cells(std::int32_t from, std::int32_t to, const std::string& id)
    {
        std::map<std::int32_t, std::string> cells;
        for (std::int32_t cell = from; cell <= to; ++cell) {
            cells[cell] = id;
        }
        return cells;
    }

    Composition composition {FakeValidator};
    unsigned long long documents = 0;
    // Empty unless a test assigns it, and handed over when a run is created, so it must be set
    // before Run or Automatic is called.
    PlacementProgress progress;
};

TEST_F(AutomaticPlacing, SourcesFillCellsInTheirListOrder)
{
    // The names follow the expected order of filling, not the order of adding: the source added
    // last takes cells 0–4 and the one added before it takes 5–7.
    const std::string second = Add();
    const std::string first = Add();
    composition.Copies() = {{first, 5}, {second, 3}};
    const auto steps = composition.UndoHistory().Count();
    EXPECT_EQ(Run(), "");
    auto expected = Cells(0, 4, first);
    // merge moves over only the keys the target lacks. The two ranges do not overlap, so all eight
    // cells arrive.
    expected.merge(Cells(5, 7, second));
    EXPECT_EQ(Layout(), (std::vector {expected}));
    // Eight placements make one undo step, so a single Undo takes back the whole run.
    EXPECT_EQ(composition.UndoHistory().Count(), steps + 1);

    // Again with the same counts: nothing is missing, so nothing is placed and no step is made.
    const auto revision = composition.Revision();
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(composition.Revision(), revision);
    EXPECT_EQ(composition.UndoHistory().Count(), steps + 1);
}

TEST_F(AutomaticPlacing, FullPagesGetAPageOfTheActiveFormat)
{
    const std::string other = Add();
    const std::string id = Add();
    composition.Copies() = {{id, 25}};
    // Puts the other source into cell 3, in the middle of the page, to show that the run fills
    // around a taken cell and does not move it. Copies() has no entry for that source, so the run
    // adds no more of it.
    composition.Selection({3});
    composition.SelectedSources() = {other};
    composition.PlaceSelected(false);
    composition.Edit([](Json& value, std::vector<std::string>&) { value["sheets"][0]["landscape"] = true; });

    // Existing pages only: the 20 free cells are filled and the rest is dropped.
    EXPECT_EQ(Run(true), "");
    ASSERT_EQ(composition.PageIds().size(), 1u);
    EXPECT_EQ(Layout()[0].size(), 21u);
    // Takes back only the run. The label in cell 3 and the landscape setting come from earlier
    // steps and stay, so the second run starts from the same page as the first.
    composition.Undo(false);

    EXPECT_EQ(Run(), "");
    ASSERT_EQ(composition.PageIds().size(), 2u);
    // Of 25 copies, 20 go into the free cells of the first page, and the other 5 take cells 0–4 of
    // the new page.
    auto firstPage = Cells(0, 20, id);
    firstPage[3] = other;
    EXPECT_EQ(Layout(), (std::vector {firstPage, Cells(0, 4, id)}));
    Json expected = SheetLayout::Empty();
    // The new page takes over landscape from the page that was active, besides its format.
    expected["landscape"] = true;
    EXPECT_TRUE(JsonEqual(composition.Value()["sheets"][1].value("template", Json()), expected["template"]));
    EXPECT_EQ(composition.Value()["sheets"][1]["landscape"], true);
}

TEST_F(AutomaticPlacing, StartsOnTheActivePageAndSkipsBlockedCells)
{
    const std::string id = Add();
    GrowTo(3);
    composition.Activate(1);
    // The selection has to follow Activate, which clears the selected cells. Block then applies to
    // cells 0 and 2 of the active page.
    composition.Selection({0, 2});
    composition.Block(true);
    composition.Copies()[id] = 20;
    EXPECT_EQ(Run(), "");
    // The active page has 21 − 2 = 19 free cells, so the twentieth copy goes to cell 0 of the
    // third page. The first page stays empty although it has room, because filling goes forward
    // from the active page.
    auto second = Cells(1, 1, id);
    second.merge(Cells(3, 20, id));
    // The type is spelled out because the empty braces of the first page give template deduction
    // nothing to work with.
    EXPECT_EQ(Layout(), (std::vector<std::map<std::int32_t, std::string>> {{}, second, Cells(0, 0, id)}));
}

TEST_F(AutomaticPlacing, VariantsFollowEachOther)
{
    const std::string id = Add();
    // The count applies to whole sets of variants: 2 copies of 3 variants make 6 placements.
    composition.Copies()[id] = 2;
    composition.SetCopyVariants([](const Json&) {
        return Json::array({Label(58, 40, 500), Label(58, 40, 501), Label(58, 40, 502)});
    });
    EXPECT_EQ(Run(), "");
    const Json page = composition.Sheet();
    // Has to stop the test on a wrong count, since the page is const and operator[] on a const
    // JSON object requires the key to exist.
    ASSERT_EQ(page["placements"].size(), 6u);
    for (int cell = 0; cell < 6; ++cell) {
        SCOPED_TRACE(cell);
        // One full set is placed before the next begins: the cells hold 500, 501, 502, 500, 501,
        // 502. Cell 4, for example, has 4 % 3 = 1 and so 501.
        EXPECT_EQ(page["placements"][std::to_string(cell)]["document"]["id"], Guid(500 + cell % 3));
    }
}

TEST_F(AutomaticPlacing, LimitsAndCountsFailBeforePlacing)
{
    const std::string id = Add();
    const std::string skipped = Add();
    const Json before = composition.Value();
    // Each count is one above its limit. 1,000,000 breaks the range for a single source, while
    // 100,001 is allowed for a source and fails only on the total for the composition.
    const struct {
        std::int64_t count;
        std::string failure;
    } cases[] = {
        {1'000'000, "Количество источника должно быть 0–999999"},
        {100'001, "В раскладке больше 100 000 размещений. Уменьшите число этикеток или разделите раскладку на части."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.count);
        composition.Copies() = {{id, row.count}};
        EXPECT_EQ(Run(), row.failure);
        EXPECT_TRUE(JsonEqual(composition.Value(), before));
    }
    // Zero is a valid count and places nothing, so the run completes and the other source starts
    // at cell 0.
    composition.Copies() = {{id, 2}, {skipped, 0}};
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(Layout(), (std::vector {Cells(0, 1, id)}));
}

TEST_F(AutomaticPlacing, PageLimit)
{
    const std::string id = Add();
    Json single = SheetLayout::Default();
    // With one cell per page the number of copies equals the number of pages needed, so the page
    // limit is reached long before the limit on placements.
    single["columns"] = 1;
    single["rows"] = 1;
    composition.ChangeGeometry(single, std::nullopt, false);
    GrowTo(512);
    composition.Copies()[id] = 512;
    EXPECT_EQ(Run(true), "");
    // Growing to 512 pages was an earlier step, so this empties the pages but keeps them. The
    // 513th copy then needs one page more than the limit allows.
    composition.Undo(false);
    composition.Copies()[id] = 513;
    EXPECT_EQ(Run(), "В раскладке больше 512 листов. Уменьшите число листов или разделите раскладку на части.");
}

TEST_F(AutomaticPlacing, LabelsThatMustShrinkNeedConsent)
{
    const std::string id = Add(100, 50);
    composition.Copies()[id] = 1;
    // The scale is the smaller of the two ratios: 58 / 100 = 0.58 for the width and 40 / 50 = 0.8
    // for the height, hence 58%. Without consent the run fails with the sizes in its message, and
    // cell 0 stays free for the next run.
    EXPECT_EQ(Run(), "REDUCTION_REQUIRED: 100 × 50 → 58 × 40 мм, 58%");
    EXPECT_EQ(Run(false, true), "");
    EXPECT_EQ(composition.Sheet()["placements"]["0"]["contentScale"], 0.58);
}

TEST_F(AutomaticPlacing, SizeEstimate)
{
    // Each copy carries the source's preview of 8 Mi characters, so a few copies pass 64 MiB.
    const std::string id = Add();
    composition.Edit([](Json& value, std::vector<std::string>&) {
        value["imported"][0]["previewPNGBase64"] = std::string(8 * 1024 * 1024, 'A');
    });
    // Nine previews of 8 MiB make 72 MiB, past the limit even before the rest of the text is
    // counted.
    composition.Copies()[id] = 9;
    const Json before = composition.Value();
    // This message is longer than the one Edit gives for too much data, which tells the run's own
    // size check from the check at commit.
    EXPECT_EQ(Run(), "Слишком много данных. Уменьшите количество");
    EXPECT_TRUE(JsonEqual(composition.Value(), before));
}

TEST_F(AutomaticPlacing, YieldsEvery64PlacementsAndReportsProgress)
{
    const std::string id = Add();
    // 130 is two full batches of 64 and a rest of 2, so the test sees two yields and then a
    // completion with a partial batch.
    composition.Copies()[id] = 130;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    progress = [&](std::int64_t placed, std::int64_t total) { reports.emplace_back(placed, total); };
    const auto revision = composition.Revision();
    AutomaticPlacement run = composition.Automatic(false, {}, progress, false);
    EXPECT_TRUE(reports.empty()); // nothing runs before the first resume
    EXPECT_EQ(run.Resume(), State::Yielded);
    EXPECT_EQ(reports, (std::vector<std::pair<std::int64_t, std::int64_t>> {{64, 130}}));
    EXPECT_EQ(composition.Revision(), revision); // the live composition is untouched until the commit
    EXPECT_EQ(run.Resume(), State::Yielded);
    EXPECT_EQ(run.Resume(), State::Completed);
    // Resuming a completed run is harmless: it gives the same state again and adds no report, as
    // the next line shows.
    EXPECT_EQ(run.Resume(), State::Completed);
    EXPECT_EQ(reports, (std::vector<std::pair<std::int64_t, std::int64_t>> {{64, 130}, {128, 130}, {130, 130}}));
    EXPECT_EQ(composition.PageIds().size(), 7u); // 130 copies over pages of 21 cells
}

TEST_F(AutomaticPlacing, CancellingOrChangingDuringTheRunLeavesTheCompositionAlone)
{
    const std::string id = Add();
    // More than one batch of 64, so the first Resume yields and leaves the run halfway, where each
    // block below can interfere.
    composition.Copies()[id] = 100;
    const Json before = composition.Value();
    {
        std::stop_source stop;
        AutomaticPlacement run = composition.Automatic(false, stop.get_token(), {}, false);
        EXPECT_EQ(run.Resume(), State::Yielded);
        stop.request_stop();
        // The request takes effect at the next Resume. The 64 copies already worked out are
        // dropped with the run.
        EXPECT_EQ(run.Resume(), State::Cancelled);
        EXPECT_TRUE(JsonEqual(composition.Value(), before));
    }
    {
        AutomaticPlacement run = composition.Automatic(false, {}, {}, false);
        EXPECT_EQ(run.Resume(), State::Yielded);
        // A new source changes the composition under the waiting run, which then fails and does
        // not overwrite the newer state.
        Add();
        EXPECT_EQ(Outcome(run), "Лист изменился. Повторите действие");
    }
    {
        // A selection change alone also counts.
        const Json current = composition.Value();
        AutomaticPlacement run = composition.Automatic(false, {}, {}, false);
        EXPECT_EQ(run.Resume(), State::Yielded);
        // Selecting cells does not raise Revision(), so the check for changes has to cover more
        // than the revision number.
        composition.Selection({4});
        EXPECT_EQ(Outcome(run), "Лист изменился. Повторите действие");
        EXPECT_TRUE(JsonEqual(composition.Value(), current));
    }
    std::stop_source stopped;
    stopped.request_stop();
    AutomaticPlacement run = composition.Automatic(false, stopped.get_token(), {}, false);
    // With a token stopped beforehand the run ends as cancelled, not as failed, and needs no
    // earlier Resume.
    EXPECT_EQ(run.Finish(), State::Cancelled);
}

}
