// The editing model: committed edits with undo and redo, page identities, selections, page
// operations, blocking and clearing, and the operation context.
#include "CompositionTestSupport.h"

#include "core/json/CautiousJson.h"
#include "core/text/GuidText.h"
#include "core/text/GuidText.h"
#include "sheet/CompositionHistory.h"
#include "sheet/SheetLayout.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Orvane::Core::CautiousJson;
using namespace SheetTests;
using Orvane::Core::JsonEqual;
using Orvane::SheetComposition::CompositionHistory;
using Orvane::SheetComposition::HistoryEntry;
using Orvane::SheetComposition::SheetLayout;

using Cells = std::set<std::int32_t>;

// Operations run on a composition with a change callback that counts its calls. Tests of failures
// and of edits without effect take a Snapshot before and compare everything in it afterwards.
class CompositionEditing : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before each test body, so the counter also includes events from preparatory calls
        // such as GrowTo. Tests that check a later step compare with an earlier count.
        composition.SetChanged([this] { ++events; });
    }

    // Appends pages until there are `count`.
    void GrowTo(std::size_t count)
    {
        // All missing pages are added in one Edit, which makes one undo step and one event however
        // many pages there are. Each page needs its own new identity, or Edit refuses the result.
        composition.Edit([&](Json& value, std::vector<std::string>& ids) {
            while (ids.size() < count) {
                value["sheets"].push_back(SheetLayout::Empty());
                ids.push_back(Orvane::Core::GuidText::New());
            }
        });
    }

    // Writes straight into the active page through Edit, as one undo step. It replaces a placement
    // already in the cell and does not look at blocked cells.
    void PlaceAt(std::int32_t cell, unsigned long long id)
    {
        composition.Edit([&](Json& value, std::vector<std::string>&) {
            value["sheets"][composition.ActiveIndex()]["placements"][std::to_string(cell)] = PlacementOf(id);
        });
    }

    // Everything a failed operation must leave as it was.
    struct Snapshot {
        // Members are held by value, so later changes to the composition do not reach a snapshot.
        Json value;
        std::vector<std::string> pageIds;
        std::int64_t revision;
        std::size_t undo;
        std::size_t redo;
        Cells cells;
        int events;
    };
    Snapshot Take() const
    {
        return {composition.Value(), composition.PageIds(), composition.Revision(), composition.UndoHistory().Count(),
            composition.RedoHistory().Count(), composition.SelectedCells(), events};
    }
    // Histories are compared by length only. The event count is part of the check: an operation
    // that fails or changes nothing must not notify either. Inside a loop, a SCOPED_TRACE is
    // needed to tell which case failed.
    void ExpectUnchanged(const Snapshot& before) const
    {
        EXPECT_TRUE(JsonEqual(composition.Value(), before.value));
        EXPECT_EQ(composition.PageIds(), before.pageIds);
        EXPECT_EQ(composition.Revision(), before.revision);
        EXPECT_EQ(composition.UndoHistory().Count(), before.undo);
        EXPECT_EQ(composition.RedoHistory().Count(), before.redo);
        EXPECT_EQ(composition.SelectedCells(), before.cells);
        EXPECT_EQ(events, before.events);
    }

    Composition composition {FakeValidator};
    int events = 0;
};

TEST_F(CompositionEditing, NewComposition)
{
    const Json value = composition.Value();
    EXPECT_EQ(value["format"], "com.orvane.sheet");
    EXPECT_EQ(value["version"], 2);
    EXPECT_TRUE(JsonEqual(value["sheets"], Json::array({SheetLayout::Empty()})));
    EXPECT_EQ(value["imported"], Json::array());
    ASSERT_EQ(composition.PageIds().size(), 1u);
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(composition.Active()));
    EXPECT_EQ(composition.Active(), composition.PageIds()[0]);
    // After the active page come five empty fields: selected cells, selected pages, current
    // source, selected sources and copies. The separators stay even where a field is empty.
    EXPECT_EQ(composition.OperationContext(), "0|" + composition.Active() + "|||||");
    EXPECT_EQ(composition.Anchor(), 0);
    EXPECT_FALSE(composition.CurrentSource().has_value());
    EXPECT_TRUE(JsonEqual(composition.Sheet(), SheetLayout::Empty()));
}

TEST_F(CompositionEditing, EditThatChangesNothingLeavesNoTrace)
{
    const Snapshot before = Take();
    // Edit compares the result with the old value by content. Equal content is not committed, so
    // there is no undo step, no new revision and no event.
    composition.Edit([](Json& value, std::vector<std::string>&) {
        // Same content, other key order: still no change.
        const Json format = value["format"];
        value.erase("format");
        value["format"] = format;
    });
    ExpectUnchanged(before);
}

TEST_F(CompositionEditing, UndoRedoAndANewEditAfterUndo)
{
    const Json original = composition.Value();
    const auto originalIds = composition.PageIds();
    GrowTo(2);
    const Json grown = composition.Value();
    const auto grownIds = composition.PageIds();
    EXPECT_EQ(composition.Revision(), 1);
    EXPECT_EQ(events, 1);

    composition.Undo(false);
    EXPECT_TRUE(JsonEqual(composition.Value(), original));
    EXPECT_EQ(composition.PageIds(), originalIds);
    // The revision goes up on undo and redo as well. It counts changes and does not name a state:
    // revisions 0 and 2 hold the same content here.
    EXPECT_EQ(composition.Revision(), 2);
    EXPECT_EQ(events, 2);

    composition.Undo(true);
    EXPECT_TRUE(JsonEqual(composition.Value(), grown));
    EXPECT_EQ(composition.PageIds(), grownIds);
    EXPECT_EQ(composition.Revision(), 3);

    composition.Undo(false);
    // After the undo there is one step to redo and none to undo. The new edit drops the redo step
    // and becomes the only undo step.
    PlaceAt(0, 1);
    EXPECT_EQ(composition.RedoHistory().Count(), 0u);
    EXPECT_EQ(composition.UndoHistory().Count(), 1u);

    // Empties both directions, after which undo and redo do nothing and raise no event.
    composition.ForgetHistory();
    const Snapshot before = Take();
    composition.Undo(false);
    composition.Undo(true);
    ExpectUnchanged(before);
}

TEST_F(CompositionEditing, UndoClearsTheCellSelectionAndClampsThePage)
{
    GrowTo(3);
    composition.Activate(2);
    // Both chosen pages disappear with the undo, so no chosen page may remain.
    composition.SelectedPages() = {composition.PageIds()[1], composition.PageIds()[2]};
    composition.Selection({3, 4});
    composition.Undo(false);
    EXPECT_EQ(composition.ActiveIndex(), 0);
    // Cells 3 and 4 still exist on the remaining page but are cleared all the same. Edit differs:
    // it keeps selected cells that still fit.
    EXPECT_TRUE(composition.SelectedCells().empty());
    EXPECT_TRUE(composition.SelectedPages().empty());
}

TEST_F(CompositionEditing, FailedEditsChangeNothing)
{
    // Gives the composition a placement and an undo step, so that a failing edit has something to
    // lose.
    PlaceAt(5, 1);
    composition.Selection({1, 2});
    const Snapshot before = Take();
    const struct {
        const char* name;
        Composition::Change change;
        std::string failure;
    } cases[] = {
        {"the change function fails",
            [](Json& value, std::vector<std::string>&) {
                // Damages the value before throwing. The old pages survive only because the change
                // function works on a copy that is dropped on failure.
                value["sheets"] = Json::array();
                throw Tamsel::InvalidDataError("отказ");
            },
            "отказ"},
        {"schema failure", [](Json& value, std::vector<std::string>&) { value["version"] = 3; },
            "Неподдерживаемая компоновка"},
        {"page without identity",
            [](Json& value, std::vector<std::string>&) { value["sheets"].push_back(SheetLayout::Empty()); },
            "Несовместимые идентификаторы страниц."},
        {"repeated identity",
            [](Json& value, std::vector<std::string>& ids) {
                value["sheets"].push_back(SheetLayout::Empty());
                ids.push_back(ids[0]);
            },
            "Несовместимые идентификаторы страниц."},
        {"empty identity",
            [](Json& value, std::vector<std::string>& ids) {
                value["sheets"].push_back(SheetLayout::Empty());
                ids.push_back("");
            },
            "Несовместимые идентификаторы страниц."},
        {"more than 64 MiB",
            [](Json& value, std::vector<std::string>&) {
                // Valid base64 of 24 Mi characters in each of three placements.
                const std::string preview(25'165'824, 'A');
                // One preview or two would fit; three make 72 MiB and pass the limit of 64 MiB.
                // The length is a multiple of 4, as base64 needs, so the size is what fails.
                for (int cell = 0; cell < 3; ++cell) {
                    Json placement = PlacementOf(10 + cell);
                    placement["previewPNGBase64"] = preview;
                    value["sheets"][0]["placements"][std::to_string(cell)] = std::move(placement);
                }
            },
            "Слишком много данных"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FailureOf([&] { composition.Edit(row.change); }), row.failure);
        // Checked after every case, which also means each case starts from the same state.
        ExpectUnchanged(before);
    }
}

TEST_F(CompositionEditing, EditKeepsOnlySelectionsThatStillExist)
{
    GrowTo(3);
    composition.Activate(2);
    // Cell 0 fits the small page that becomes active below, and cell 20 does not.
    composition.Selection({0, 20});
    const std::string kept = composition.PageIds()[0];
    composition.SelectedPages() = {kept, composition.PageIds()[2]};
    Json small = SheetLayout::Default();
    small["columns"] = 2;
    small["rows"] = 2;
    composition.Edit([&](Json& value, std::vector<std::string>& ids) {
        value["sheets"].erase(2);
        // The erased page is the last one, so removing the last identity keeps pages and
        // identities paired.
        ids.pop_back();
        value["sheets"][1]["template"] = small;
    });
    // The active index 2 no longer exists and moves to 1, the new last page. The selected cells
    // are then measured against that page's 2 × 2 grid.
    EXPECT_EQ(composition.ActiveIndex(), 1);
    EXPECT_EQ(composition.SelectedPages(), std::set<std::string> {kept});
    EXPECT_EQ(composition.SelectedCells(), Cells {0}); // 20 is past the 4 cells of the new active page
}

TEST_F(CompositionEditing, CellSelection)
{
    // Indices outside 0–20 are dropped without an error, and the whole call raises one event.
    composition.Selection({-1, 0, 21, 20});
    EXPECT_EQ(composition.SelectedCells(), (Cells {0, 20}));
    EXPECT_EQ(events, 1);

    // The flags after the cell are additive and range. With neither set, a click on an unselected
    // cell replaces the selection and makes that cell the anchor.
    composition.ToggleCell(5, false, false);
    EXPECT_EQ(composition.SelectedCells(), Cells {5});
    composition.ToggleCell(2, true, true); // range wins over additive
    EXPECT_EQ(composition.SelectedCells(), (Cells {2, 3, 4, 5}));
    // The range ran from the anchor 5 back to 2, and the clicked end becomes the new anchor.
    EXPECT_EQ(composition.Anchor(), 2);
    composition.ToggleCell(3, false, false); // a plain click on a selected cell deselects only it
    EXPECT_EQ(composition.SelectedCells(), (Cells {2, 4, 5}));
    composition.ToggleCell(9, true, false);
    EXPECT_EQ(composition.SelectedCells(), (Cells {2, 4, 5, 9}));
    composition.ToggleCell(4, true, false);
    EXPECT_EQ(composition.SelectedCells(), (Cells {2, 5, 9}));
    composition.ToggleCell(7, false, false);
    EXPECT_EQ(composition.SelectedCells(), Cells {7});

    const int before = events;
    // Clicks outside the page are ignored completely: selection, anchor and event count stay.
    composition.ToggleCell(21, false, false);
    composition.ToggleCell(-1, false, true);
    EXPECT_EQ(composition.SelectedCells(), Cells {7});
    EXPECT_EQ(composition.Anchor(), 7);
    EXPECT_EQ(events, before);

    // A focus the grid left past the page (here 30 of 21 cells) never selects cells off the sheet.
    composition.SetAnchor(30);
    composition.ToggleCell(18, false, true);
    // The range from 18 to the anchor 30 is cut at the last cell, 20.
    EXPECT_EQ(composition.SelectedCells(), (Cells {18, 19, 20}));
    // Leaves one selected cell for Activate to clear. Cell 7 is not in the selected range, so the
    // click replaces it.
    composition.ToggleCell(7, false, false);

    // Activating the page that is already active still clears the selection, resets the anchor to
    // 0 and raises an event. The revision stays 0, since none of this changes content.
    composition.Activate(0);
    EXPECT_TRUE(composition.SelectedCells().empty());
    EXPECT_EQ(composition.Anchor(), 0);
    EXPECT_EQ(composition.Revision(), 0);
    composition.Activate(1); // there is no second page
    EXPECT_EQ(events, before + 3); // the two clicks and the first Activate
}

TEST_F(CompositionEditing, AddPageCopiesTheFormatOfTheActivePage)
{
    Json format = SheetLayout::Default();
    format["id"] = "own";
    composition.Edit([&](Json& value, std::vector<std::string>&) {
        value["sheets"][0]["template"] = format;
        value["sheets"][0]["landscape"] = true;
        // The blocked cell, like the placement added below, belongs to the content of the page and
        // must not appear on the new one.
        value["sheets"][0]["blockedIndices"] = Json::array({1});
    });
    PlaceAt(0, 1);
    composition.AddPage();
    ASSERT_EQ(composition.PageIds().size(), 2u);
    EXPECT_EQ(composition.ActiveIndex(), 1);
    // Only the format and the landscape setting carry over, and the added page becomes the active
    // one.
    Json expected = SheetLayout::Empty(format);
    expected["landscape"] = true;
    EXPECT_TRUE(JsonEqual(composition.Sheet(), expected));
}

TEST_F(CompositionEditing, PageLimits)
{
    GrowTo(512);
    const Snapshot before = Take();
    // AddPage has its own message for the limit. DuplicatePages fails with the general message for
    // an invalid composition; both leave everything as it was.
    EXPECT_EQ(FailureOf([&] { composition.AddPage(); }), "Более 512 листов");
    ExpectUnchanged(before);
    EXPECT_EQ(FailureOf([&] { composition.DuplicatePages(); }), "Неподдерживаемая компоновка");
    ExpectUnchanged(before);
}

TEST_F(CompositionEditing, DuplicatePagesInsertsCopiesAfterTheLastChosenPage)
{
    GrowTo(3);
    composition.Activate(2);
    PlaceAt(4, 1);
    const auto ids = composition.PageIds();
    // The chosen pages have an unchosen one between them. The order afterwards is 0, 1, 2, copy of
    // 0, copy of 2: the copies stand together after the last chosen page, not each beside its
    // original.
    composition.SelectedPages() = {ids[0], ids[2]};
    composition.DuplicatePages();
    const Json value = composition.Value();
    ASSERT_EQ(composition.PageIds().size(), 5u);
    EXPECT_EQ(composition.PageIds()[0], ids[0]);
    EXPECT_EQ(composition.PageIds()[2], ids[2]);
    // The copy can equal its original because page 0 has no placements. Copied placements get new
    // ids, which the next checks show on the copy of page 2.
    EXPECT_TRUE(JsonEqual(value["sheets"][3], value["sheets"][0]));
    const Json& copied = value["sheets"][4]["placements"]["4"];
    EXPECT_NE(copied["id"], value["sheets"][2]["placements"]["4"]["id"]);
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(copied["id"].get<std::string>()));
    EXPECT_TRUE(composition.SelectedPages().empty());
    // The last copy becomes active, and the choice of pages is cleared.
    EXPECT_EQ(composition.ActiveIndex(), 4);
    // Growing, placing and duplicating are one step each.
    EXPECT_EQ(composition.UndoHistory().Count(), 3u); // one step for the duplication
}

TEST_F(CompositionEditing, DeletingEveryPageLeavesOneEmptyPageOfTheActiveFormat)
{
    GrowTo(3);
    // A format id of its own for the active page shows that the page left over takes its format
    // from there, not from the first page.
    Json format = SheetLayout::Default();
    format["id"] = "active";
    composition.Activate(1);
    composition.Edit([&](Json& value, std::vector<std::string>&) { value["sheets"][1]["template"] = format; });
    PlaceAt(3, 1);
    composition.Selection({3});
    // The two iterators come from separate calls, which is valid only while PageIds() returns a
    // reference to the same vector.
    composition.SelectedPages() = {composition.PageIds().begin(), composition.PageIds().end()};
    const auto oldIds = composition.PageIds();
    composition.DeletePages();
    ASSERT_EQ(composition.PageIds().size(), 1u);
    // The page left over is a new one with a new identity, not one of the old pages emptied.
    EXPECT_EQ(std::count(oldIds.begin(), oldIds.end(), composition.PageIds()[0]), 0);
    EXPECT_TRUE(JsonEqual(composition.Value()["sheets"][0], SheetLayout::Empty(format)));
    EXPECT_TRUE(composition.SelectedPages().empty());
    EXPECT_TRUE(composition.SelectedCells().empty());
    EXPECT_EQ(composition.ActiveIndex(), 0);
}

TEST_F(CompositionEditing, DeletePagesWithoutSelectionDeletesTheActivePage)
{
    GrowTo(3);
    const auto ids = composition.PageIds();
    composition.Activate(1);
    composition.DeletePages();
    EXPECT_EQ(composition.PageIds(), (std::vector<std::string> {ids[0], ids[2]}));
    // The index stays 1 and now means the former third page, which moved up.
    EXPECT_EQ(composition.ActiveIndex(), 1);
}

TEST_F(CompositionEditing, ScopeAndBlocking)
{
    GrowTo(3);
    composition.Activate(1);
    // With true, the scope is the chosen pages, or the active page if none are chosen; with false,
    // it is all pages.
    EXPECT_EQ(composition.Scope(true), std::vector<std::int32_t> {1});
    EXPECT_EQ(composition.Scope(false), (std::vector<std::int32_t> {0, 1, 2}));
    composition.SelectedPages() = {composition.PageIds()[2], composition.PageIds()[0]};
    // Results come in page order, although the chosen pages are kept in a set ordered by identity.
    EXPECT_EQ(composition.Scope(true), (std::vector<std::int32_t> {0, 2}));

    composition.Selection({9, 3, 14});
    composition.Block(true);
    // Cells are blocked on the active page 1, although it is not among the chosen pages. The list
    // is written in ascending order.
    EXPECT_EQ(composition.Sheet()["blockedIndices"], Json::array({3, 9, 14}));
    EXPECT_EQ(Composition::Blocked(composition.Sheet()), (Cells {3, 9, 14}));
    composition.Selection({9});
    composition.Block(false);
    EXPECT_EQ(composition.Sheet()["blockedIndices"], Json::array({3, 14}));
    EXPECT_EQ(Composition::Blocked(SheetLayout::Empty()), Cells {});
    Json bare = SheetLayout::Empty();
    // A page without the key counts as having no blocked cells.
    bare.erase("blockedIndices");
    EXPECT_EQ(Composition::Blocked(bare), Cells {});
}

TEST_F(CompositionEditing, ClearSelectedCellsOrTheWholePage)
{
    for (std::int32_t cell : {0, 1, 2}) {
        PlaceAt(cell, 1 + static_cast<unsigned long long>(cell));
    }
    composition.Edit([](Json& value, std::vector<std::string>&) {
        // The order is deliberately not ascending, and cell 1 is both blocked and filled.
        value["sheets"][0]["blockedIndices"] = Json::array({5, 1, 3});
    });
    composition.Selection({0, 1});
    composition.Clear(false);
    const Json page = composition.Sheet();
    EXPECT_FALSE(page["placements"].contains("0"));
    EXPECT_FALSE(page["placements"].contains("1"));
    EXPECT_TRUE(page["placements"].contains("2"));
    // Clearing selected cells removes their blocks too, here cell 1. The other blocks keep their
    // order and are not sorted.
    EXPECT_EQ(page["blockedIndices"], Json::array({5, 3}));
    EXPECT_EQ(composition.SelectedCells(), (Cells {0, 1}));

    // With true the selection does not matter: all placements and blocks of the page go.
    composition.Clear(true);
    EXPECT_TRUE(composition.Sheet()["placements"].empty());
    EXPECT_TRUE(composition.Sheet()["blockedIndices"].empty());
}

TEST_F(CompositionEditing, OperationContextListsEveryField)
{
    composition.Selection({12, 3});
    composition.SelectedPages() = {composition.Active()};
    composition.CurrentSource() = Guid(2);
    composition.SelectedSources() = {Guid(2), Guid(1)};
    composition.Copies() = {{Guid(2), 5}, {Guid(1), 10}};
    // Sets and counts are written in ascending order whatever the order of input, so equal states
    // give equal text. Cells are ordered as numbers: 3 comes before 12.
    EXPECT_EQ(composition.OperationContext(),
        "0|" + composition.Active() + "|3,12|" + composition.Active() + "|" + Guid(2) + "|" + Guid(1) + "," + Guid(2)
            + "|" + Guid(1) + ":10;" + Guid(2) + ":5");
    const int before = events;
    composition.Copies()[Guid(3)] = 1;
    EXPECT_EQ(events, before); // direct changes raise nothing
    EXPECT_EQ(composition.Revision(), 0);
}

TEST(CompositionHistory, KeepsTheNewest128Entries)
{
    CompositionHistory history = Orvane::SheetComposition::NewCompositionHistory();
    for (int i = 0; i < 129; ++i) {
        // An entry is the value, its page identities and its cost in bytes. The cost is given by
        // the caller, so small values can stand for large ones.
        history.Push({Json(i), {}, 10});
    }
    EXPECT_EQ(history.Count(), 128u);
    // The oldest entry, 0, went because of the limit on entries. Only drops forced by the byte
    // budget are counted, so this stays 0.
    EXPECT_EQ(history.ForcedDrops(), 0);
    EXPECT_EQ(history.Total(), 1280);
    EXPECT_EQ(history.Pop().value, Json(128));
}

TEST(CompositionHistory, ByteBudget)
{
    CompositionHistory history = Orvane::SheetComposition::NewCompositionHistory();
    history.Push({Json(1), {}, 30'000'000});
    history.Push({Json(2), {}, 30'000'000});
    history.Push({Json(3), {}, 30'000'000}); // the oldest goes to make room
    EXPECT_EQ(history.Count(), 2u);
    // Two entries of 30,000,000 fit the budget and three do not, so one push forced one drop.
    EXPECT_EQ(history.ForcedDrops(), 1);
    history.Push({Json(4), {}, CompositionHistory::MaxBytes + 1}); // alone too large: empties the history
    EXPECT_TRUE(history.Empty());
    // Goes up by one although two stored entries and the new one are gone: the oversized push
    // counts once.
    EXPECT_EQ(history.ForcedDrops(), 2);
    EXPECT_EQ(history.Total(), 0);
    EXPECT_THROW(history.Pop(), Tamsel::InvalidOperationError);
}

TEST(CompositionHistory, EntryCost)
{
    const Composition composition(FakeValidator);
    const HistoryEntry entry {composition.Value(), {Guid(1), Guid(2)}};
    // Four times the length of the compact text plus 256 for this entry with two page identities.
    // A text of 1,000 bytes would cost 4,256.
    EXPECT_EQ(Composition::HistoryBytes(entry), 4 * static_cast<std::int64_t>(CautiousJson::CompactSize(entry.value)) + 256);
}

}
